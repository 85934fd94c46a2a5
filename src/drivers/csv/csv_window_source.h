#pragma once
// The reader's bytes from an open flat file: the valid bytes of the file's
// window at an offset, as the flat-file buffer maps them.

#include "drivers/csv/csv_reader.h"
#include "drivers/flatfile/flat_file_buffer.h"

namespace brenvik::csv {

class WindowSource : public ByteSource {
 public:
  explicit WindowSource(flatfile::FlatFileBuffer& file) : file_(file) {}
  std::optional<std::span<const std::byte>> bytes_at(std::uint64_t offset) override;
  int error() const override;

 private:
  flatfile::FlatFileBuffer& file_;
};

}  // namespace brenvik::csv

#pragma once
// Reading an enciphered table file: every 64-byte unit of the file is
// deciphered on its own, as FORMAT.md ("Enciphered files") says, from the
// owner password alone. Written from that description, not from the engine.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bqtcheck/byte_source.h"

namespace brenvik::bqtcheck {

enum class CipherKind {
  builtin,  // the driver's own cipher (no cipher settings given)
  rc4_md5,  // the derived-key cipher with its default settings
};

inline constexpr std::size_t kUnitSize = 64;
using Unit = std::array<std::uint8_t, kUnitSize>;

class UnitDecipher {
 public:
  virtual ~UnitDecipher() = default;
  virtual void decipher(Unit& unit) const = 0;
};

// Null (with `error` set) when the cipher cannot be set up.
std::unique_ptr<UnitDecipher> make_unit_decipher(CipherKind kind, std::string_view owner, std::string& error);

// The plain bytes of an enciphered source (which must hold whole units).
class DecipheringSource final : public ByteSource {
 public:
  DecipheringSource(const ByteSource& enciphered, const UnitDecipher& cipher) : source_(enciphered), cipher_(cipher) {}
  std::uint64_t size() const override { return source_.size(); }
  bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out, std::string& error) const override;

 private:
  const ByteSource& source_;
  const UnitDecipher& cipher_;
};

}  // namespace brenvik::bqtcheck

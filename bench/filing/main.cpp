// bench_filing: a filing run of 100,000 recipients over 200 payers, from
// the table files of a fresh data directory to the XML return. It times the
// interim return (built from the tables, then written through DOS) and the
// XML conversion (read through DOS, written through ASCII) apart, and writes
// the XML return's lines once more through ASCII alone, one line a record,
// so that the ratio shows what the conversion costs over plain writing (the
// conversion hands the driver blocks of whole lines, hence a ratio above 1).
//   bench_filing [--quick]   (--quick: 10,000 recipients over 20 payers)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/interim_return.h"
#include "filing/xml_return.h"
#include "runtime/file_statements.h"
#include "support/generated_office.h"
#include "support/headless_program.h"

namespace {

using brenvik::dictionary::DictionaryFile;
using brenvik::dictionary::RecordType;
namespace filing = brenvik::filing;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The recipients read in the builder's order, doing nothing with them: what
// the table driver alone costs of the interim return.
double read_recipients_seconds(std::uint64_t& read) {
  brenvik::dictionary::ThreadDictionary& d = brenvik::dictionary::thread_dictionary();
  DictionaryFile& emp = d.file(RecordType::Employee);
  if (emp.Open() != 0) return -1;
  brenvik::runtime::file_send(emp.File(), "QUICKSCAN=on");
  // The clock starts once the table is open and is read before it is closed, so only positioning
  // and reading are counted.
  const auto start = Clock::now();
  read = 0;
  // The scan starts from the key values in the record buffer; clearing it keeps a record left
  // there from deciding where the reading begins.
  emp.Instance().clear_record();
  brenvik::runtime::file_set_key_key(emp.File(), emp.Key("KEYPAYER"));
  while (emp.TryNext() == 0) ++read;
  const double s = seconds_since(start);
  emp.Close();
  return s;
}

// The return's lines written again through ASCII alone, as plain records.
double plain_ascii_rate(const std::string& xml_path, const std::string& copy_path, std::uint64_t& bytes) {
  // The whole file is held in memory before the clock starts, so that reading it does not count
  // against the writing.
  std::vector<std::string> lines;
  {
    std::ifstream in(xml_path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // getline takes off the line feed only; the carriage return would otherwise become part of
      // the record.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
    }
  }
  brenvik::dictionary::globals().xml_file_name.set(copy_path);
  DictionaryFile& out = brenvik::dictionary::thread_dictionary().file(RecordType::OutputXML);
  out.SetOpenMode(0x22);  // deny write, as the return's own file
  if (out.Open() != 0) return -1;
  brenvik::runtime::file_send(out.File(), "QUICKSCAN=ON");
  brenvik::runtime::file_send(out.File(), "FILEBUFFERS=256");
  const auto start = Clock::now();
  bytes = 0;
  for (const std::string& line : lines) {
    const std::span<std::uint8_t> r = out.Record();
    // A line longer than the record is cut to fit it. A shorter one is filled out with blanks,
    // since the buffer can still hold the line before.
    const std::size_t n = std::min(line.size(), r.size());
    std::memcpy(r.data(), line.data(), n);
    std::memset(r.data() + n, ' ', r.size() - n);
    if (out.Insert() != 0) return -1;
    // Counts the text and two bytes for the line's end, not the blanks: a line of 40 characters
    // counts 42.
    bytes += n + 2;
  }
  // Closed before the clock is read, so that output still held in buffers is part of the time.
  out.Close();
  const double s = seconds_since(start);
  return s > 0 ? static_cast<double>(bytes) / s : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int payers = 200;
  int per_payer = 500;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      payers = 20;
    } else {
      std::fprintf(stderr, "usage: bench_filing [--quick]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "bench-filing-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root(pattern);
  fs::create_directories(root / "data");
  fs::create_directories(root / "work");

  brenvik::testing::start_headless_program("bench_filing");
  brenvik::testing::use_office_folders(root);
  brenvik::dictionary::InitDictionary();

  int rc = 0;
  const std::uint64_t slips = static_cast<std::uint64_t>(payers) * static_cast<std::uint64_t>(per_payer);
  std::printf("bench_filing: %llu recipients over %d payers\n", static_cast<unsigned long long>(slips), payers);
  auto start = Clock::now();
  if (!brenvik::testing::fill_office({payers, per_payer, true})) {
    rc = 1;
  } else {
    std::printf("%-34s %10.3f s\n", "filling the data directory", seconds_since(start));
    filing::NoProgress none;
    filing::InterimReturn built;
    filing::InterimRequest request = filing::InterimRequest::from_globals();
    start = Clock::now();
    filing::FilingResult r = filing::BuildInterimReturn(request, none, built);
    const double build_s = seconds_since(start);
    start = Clock::now();
    if (r.ok()) r = filing::WriteInterimReturn(built, none);
    const double write_s = seconds_since(start);
    if (!r.ok() || built.slip_count() != slips) {
      std::fprintf(stderr, "bench_filing: interim return: %s (%s)\n", filing::status_name(r.status),
                   r.reason.c_str());
      rc = 1;
    } else {
      const std::string xml_path = (root / "data" / "T4E-2015-ORG-001-48213377.xml").string();
      start = Clock::now();
      const filing::XmlOutcome x = filing::RevCanMakeT4EXML({xml_path, "48213377"}, none);
      const double xml_s = seconds_since(start);
      if (!x.result.ok()) {
        std::fprintf(stderr, "bench_filing: XML return: %s\n", x.result.reason.c_str());
        rc = 1;
      } else {
        std::uint64_t plain_bytes = 0;
        const double plain = plain_ascii_rate(xml_path, (root / "data" / "plain-copy.xml").string(), plain_bytes);
        const double interim_s = build_s + write_s;
        std::uint64_t read = 0;
        const double read_s = read_recipients_seconds(read);
        std::printf("%-34s %10.3f s %12.0f slips/s\n", "interim return (build + DOS)", interim_s, slips / interim_s);
        std::printf("%-34s %10.3f s %12.0f slips/s\n", "  built from the tables", build_s, slips / build_s);
        std::printf("%-34s %10.3f s %12.0f slips/s\n", "  written through DOS", write_s, slips / write_s);
        std::printf("%-34s %10.3f s %12.0f records/s\n", "  (the recipients read alone)", read_s, read / read_s);
        std::printf("%-34s %10.3f s %12.0f slips/s %8.1f MB/s (%llu bytes, %llu lines)\n", "XML conversion", xml_s,
                    slips / xml_s, x.bytes / xml_s / 1e6, static_cast<unsigned long long>(x.bytes),
                    static_cast<unsigned long long>(x.lines));
        std::printf("%-34s %10s   %12s       %8.1f MB/s (%llu bytes)\n", "the same lines, one a record, ASCII", "",
                    "", plain / 1e6, static_cast<unsigned long long>(plain_bytes));
        std::printf("%-34s %10.3f s   (conversion / plain writing: %.2f)\n", "whole run (interim + XML)",
                    interim_s + xml_s, plain > 0 ? (x.bytes / xml_s) / plain : 0.0);
      }
    }
  }
  brenvik::dictionary::KillDictionary();
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return rc;
}

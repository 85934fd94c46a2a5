// filing_runner: the filing run as a process of its own, for the check from
// outside that kill -9 at any point of a run never leaves a return cut short.
//   filing_runner fill DIR PAYERS PER_PAYER   an office in DIR/data, tagged
//   filing_runner run DIR                     one run: DIR/data/<return>.xml
// The start directory (work files) is DIR/work.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/internet_filing.h"
#include "support/generated_office.h"
#include "support/headless_program.h"

namespace {

namespace filing = brenvik::filing;

constexpr const char* kReturnName = "T4E-2015-ORG-001-48213377.xml";

}  // namespace

int main(int argc, char** argv) {
  const bool filling = argc == 5 && std::strcmp(argv[1], "fill") == 0;
  const bool running = argc == 3 && std::strcmp(argv[1], "run") == 0;
  if (!filling && !running) {
    std::fprintf(stderr, "usage: filing_runner fill DIR PAYERS PER_PAYER | filing_runner run DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root(argv[2]);
  fs::create_directories(root / "data");
  fs::create_directories(root / "work");
  brenvik::testing::start_headless_program("filing_runner");
  brenvik::testing::use_office_folders(root);
  brenvik::dictionary::InitDictionary();
  int rc = 0;
  if (filling) {
    rc = brenvik::testing::fill_office({std::atoi(argv[3]), std::atoi(argv[4])}) ? 0 : 1;
  } else {
    filing::NoProgress none;
    const filing::FilingRunOutcome out = filing::RunInternetFiling(
        filing::InterimRequest::from_globals(), {(root / "data" / kReturnName).string(), "48213377"}, none);
    std::printf("%s: %s\n", filing::status_name(out.result.status), out.result.reason.c_str());
    for (const std::string& detail : out.result.details) std::printf("  %s\n", detail.c_str());
    rc = out.result.ok() ? 0 : 1;
  }
  brenvik::dictionary::KillDictionary();
  return rc;
}

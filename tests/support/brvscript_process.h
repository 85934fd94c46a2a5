#pragma once
// The brvscript program run as a process of its own, as an outside check
// runs it: in a working folder of the test's, with its own settings folder,
// every print job written as a PDF to a folder of the test's
// (BRENVIK_PRINT_TO). Each command ends once the work it started is done
// (report runs included), so the PDFs are there when the script has run.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/pdf_words.h"
#include "support/temp_dir.h"

namespace brenvik::testing {

// The script of an office's start: an operator (who becomes the current
// one) and one payer, entered through their windows; the payer browse stays
// open.
inline constexpr const char* kOperatorAndPayerScript =
    "menu Browse/Operators\n"
    "press Insert\n"
    "set USR:USERNAME ANN\n"
    "set USR:CONTACTGIVENNAME Ann\n"
    "set USR:CONTACTSURNAME Smith\n"
    "set USR:CONTACTPHONE 6045551234\n"
    "set USR:CERTIFYTITLE Owner\n"
    "press OK\n"
    "press Close\n"
    "menu Browse/Payers\n"
    "press Insert\n"
    "set PYR:SLIPNAME_01 Acme Widgets\n"
    "set PYR:SLIPADDR_01 1 Main St\n"
    "set PYR:SLIPCITY Vancouver\n"
    "set PYR:SLIPPCODE V6B 1A1\n"
    "press OK\n";

class BrvscriptProcess {
 public:
  // Runs the script (a quit is added) and answers what brvscript printed.
  std::string run(const std::string& script) {
    const std::string out_path = scratch.path() + "/out.txt";
    const std::string command = "cd '" + work.path() + "' && BRENVIK_SYSDIR='" + sysdir.path() +
                                "' BRENVIK_PRINT_TO='" + pdfs.path() + "' QT_QPA_PLATFORM=offscreen '" +
                                BRENVIK_BIN_DIR + "brvscript' > '" + out_path + "' 2>/dev/null";
    FILE* program = popen(command.c_str(), "w");
    if (program == nullptr) {
      ADD_FAILURE() << "cannot start " << command;
      return {};
    }
    std::fputs(script.c_str(), program);
    std::fputs("\nquit\n", program);
    EXPECT_EQ(pclose(program), 0);
    return read_whole_file(out_path);
  }

  std::string pdf(const std::string& name) const { return pdfs.path() + "/" + name; }

  TempDir work, sysdir, pdfs, scratch;
};

}  // namespace brenvik::testing

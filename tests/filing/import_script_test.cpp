// An import from the File menu through the whole program, driven by a
// brvscript script: the payer made current, the export imported, the box
// that says what was stored.

#ifdef BRENVIK_HAVE_BRVSCRIPT

#include <fstream>

#include "support/program_script.h"

namespace brenvik::filing::transfers::testing {
namespace {

// Writes an export into the work folder, runs a script through the whole program and searches the
// transcript it returns. The scripts are built from pieces joined end to end, with kAddPayer first
// because an import needs a current payer to store its recipients under.
class ImportScript : public brenvik::testing::ProgramScript {
 protected:
  void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(work.file(name), std::ios::binary);
    out << text;
  }
  // Each command ends in a newline, so a test can append its own commands directly. The final
  // Select makes the new payer current.
  static constexpr const char* kAddPayer =
      "menu Browse/Payers\n"
      "press Insert\n"
      "set PYR:SLIPNAME_01 Acme Widgets\n"
      "press OK\n"
      "press Select\n";
};

TEST_F(ImportScript, TheExportArrivesUnderTheCurrentPayerAndTheBoxCountsIt) {
  // The SINs differ in their check digit. Doubling every second digit and adding up the digits
  // gives 40 for 123456782, a multiple of ten, and 47 for 123456789, which therefore fails. That
  // row is still stored, with SIN 0, so both recipients count.
  write_file("Wickgate.csv",
             "123456782,Tremblay,Marie,5 Oak St,Victoria,BC,V8V2B2,100.00,0\n"
             "123456789,Black,Jo,,,PQ,,0,25.00\n");
  int status = 0;
  // The answer to the box is given ahead of the menu item that raises it, and wait comes before
  // the browse that lists what was stored.
  const std::string out = run(std::string(kAddPayer) +
                                  "answer OK\n"
                                  "menu File/Import Wick Gate Data\n"
                                  "wait\n"
                                  "menu Browse/T4E Employees\n"
                                  "rows\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("message \"Data Transfer\" \"Completed."), std::string::npos) << out;
  EXPECT_NE(out.find("Stored: 0 payer(s), 2 recipient(s)."), std::string::npos) << out;
  EXPECT_NE(out.find("Record 2: the SIN 123456789 fails its check; stored with SIN 0."), std::string::npos) << out;
  EXPECT_NE(out.find("Tremblay, Marie"), std::string::npos) << out;
  EXPECT_NE(out.find("Black, Jo"), std::string::npos) << out;
}

TEST_F(ImportScript, AMissingExportSaysSo) {
  int status = 0;
  // No export is written first. The payers are listed afterwards to show that the program still
  // works once the box has been answered.
  const std::string out = run(std::string(kAddPayer) +
                                  "answer OK\n"
                                  "menu File/Import Wick Gate Data\n"
                                  "wait\n"
                                  "menu Browse/Payers\n"
                                  "rows\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Wickgate.csv is not there; nothing was imported."), std::string::npos) << out;
  EXPECT_NE(out.find("Acme Widgets"), std::string::npos) << "the program goes on: " << out;
  EXPECT_NE(out.find("Stored: 0 payer(s), 0 recipient(s)."), std::string::npos) << out;
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing

#endif

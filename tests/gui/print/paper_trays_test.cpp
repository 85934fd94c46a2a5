// Tray codes to Qt's paper sources and back.
#include "gui/print/paper_trays.h"

#include <gtest/gtest.h>

#include "runtime/report/print_requests.h"

namespace brenvik::gui {
namespace {

struct TrayCase {
  int code;
  QPrinter::PaperSource source;
};

// The table is read in both directions, so a code or a source may have one row at most. Two codes
// sharing a source would fail one of them on the way back, since tray_code_of gives a single
// answer.
const TrayCase kTrays[] = {
    {1, QPrinter::Upper},   {2, QPrinter::Lower},   {3, QPrinter::Middle},         {4, QPrinter::Manual},
    {7, QPrinter::Auto},    {8, QPrinter::Tractor}, {11, QPrinter::LargeCapacity},
};

TEST(PaperTrays, EachCodeHasItsSourceAndComesBackFromIt) {
  for (const TrayCase& c : kTrays) {
    SCOPED_TRACE(c.code);
    // This has to be an ASSERT because the next line dereferences the optional. It leaves the
    // whole test, so the rows after a missing code are not tried.
    ASSERT_TRUE(paper_source_of(c.code).has_value());
    EXPECT_EQ(*paper_source_of(c.code), c.source);
    EXPECT_EQ(tray_code_of(c.source), c.code);
  }
}

TEST(PaperTrays, AutoSelectAndUnknownCodesLeaveTheSourceToTheDriver) {
  for (int code : {runtime::report::kAutoSelectTray, 0, 5, 6, 9, 10, 14, 15, 256, -1, 99999}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(paper_source_of(code).has_value());
  }
}

TEST(PaperTrays, SourcesWithoutACodeComeBackAsAutoSelect) {
  for (QPrinter::PaperSource source : {QPrinter::Envelope, QPrinter::EnvelopeManual, QPrinter::SmallFormat,
                                       QPrinter::LargeFormat, QPrinter::Cassette, QPrinter::FormSource,
                                       QPrinter::CustomSource}) {
    SCOPED_TRACE(static_cast<int>(source));
    EXPECT_EQ(tray_code_of(source), runtime::report::kAutoSelectTray);
  }
}

TEST(PaperTrays, TheOnlySourceIsTheUpperTray) { EXPECT_EQ(tray_code_of(QPrinter::OnlyOne), 1); }

// What the printer dialog answers for the tray, by what the user changed.
TEST(PaperTrays, TheDialogKeepsTheAskedTrayUntilThePrinterOrItsSourceChanges) {
  struct Case {
    const char* what;
    int asked;
    QString printer_chosen;
    QPrinter::PaperSource source_chosen;
    int answered;
  };
  const QString shown = QStringLiteral("Office");
  const QPrinter::PaperSource shown_source = QPrinter::Auto;  // how a driver shows "auto select"
  // A printer or source that differs from the shown one makes the answer come from the chosen
  // source. Code 9 has no source and the dialog shows Auto for it; with both unchanged the answer
  // is still 9, not Auto's 7. With "Front desk" the source equals the shown one, yet the new name
  // alone turns the asked 2 into 7. Cassette has no code, so it ends as auto select.
  const Case cases[] = {
      {"nothing changed, auto select", runtime::report::kAutoSelectTray, shown, QPrinter::Auto,
       runtime::report::kAutoSelectTray},
      {"nothing changed, a code without a source", 9, shown, QPrinter::Auto, 9},
      {"the tray changed", runtime::report::kAutoSelectTray, shown, QPrinter::Lower, 2},
      {"another printer", 2, QStringLiteral("Front desk"), QPrinter::Auto, 7},
      {"another printer with an unnamed source", 2, QStringLiteral("Front desk"), QPrinter::Cassette,
       runtime::report::kAutoSelectTray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chosen_tray_code(c.asked, shown, shown_source, c.printer_chosen, c.source_chosen), c.answered);
  }
}

}  // namespace
}  // namespace brenvik::gui

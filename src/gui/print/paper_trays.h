#pragma once
// Paper tray codes, as the program stores them (the printer settings and the
// slip settings), and the paper sources of Qt's printers.
//
// 265 "auto select" leaves the choice to the printer's driver: no source is
// set. A source without a code of its own comes back as 265, so a tray the
// program cannot name never passes for one it can.

#include <QPrinter>
#include <optional>

namespace brenvik::gui {

inline constexpr int kTrayUpper = 1;
inline constexpr int kTrayLower = 2;
inline constexpr int kTrayMiddle = 3;
inline constexpr int kTrayManual = 4;
inline constexpr int kTrayAutomatic = 7;
inline constexpr int kTrayTractor = 8;
inline constexpr int kTrayLargeBin = 11;

// The source a tray code asks for; none for 265 and for codes without one.
std::optional<QPrinter::PaperSource> paper_source_of(int tray);

// The tray code of a source; 265 for a source without a code.
int tray_code_of(QPrinter::PaperSource source);

// The tray a printer dialog answers: the one asked for while the user left
// the printer and its source as the dialog showed them (a 265 stays 265),
// else the code of the source now chosen (a new printer's own).
int chosen_tray_code(int asked_tray, const QString& printer_shown, QPrinter::PaperSource source_shown,
                     const QString& printer_chosen, QPrinter::PaperSource source_chosen);

// The sources the printer's driver offers.
QList<QPrinter::PaperSource> supported_paper_sources(QPrinter& printer);

// Sets the tray's source where the driver offers it; false when the choice
// stays the driver's (265, a code without a source, a source it lacks).
bool set_paper_tray(QPrinter& printer, int tray);

}  // namespace brenvik::gui

/*
 * Translates between stored tray codes and Qt paper sources, and applies a code to a printer. Both
 * directions read one table, and a code or source without a row leaves the choice to the driver. A
 * source is set only after the driver's own list has been checked for it.
 */
#include "gui/print/paper_trays.h"

#include <QPrintEngine>
#include <QVariant>
#include <array>
#include <utility>

#include "runtime/report/print_requests.h"

namespace brenvik::gui {

namespace {

constexpr std::array<std::pair<int, QPrinter::PaperSource>, 7> kTrays{{
    {kTrayUpper, QPrinter::Upper},
    {kTrayLower, QPrinter::Lower},
    {kTrayMiddle, QPrinter::Middle},
    {kTrayManual, QPrinter::Manual},
    {kTrayAutomatic, QPrinter::Auto},
    {kTrayTractor, QPrinter::Tractor},
    {kTrayLargeBin, QPrinter::LargeCapacity},
}};

}  // namespace

std::optional<QPrinter::PaperSource> paper_source_of(int tray) {
  for (const auto& [code, source] : kTrays)
    if (code == tray) return source;
  return std::nullopt;
}

int tray_code_of(QPrinter::PaperSource source) {
  for (const auto& [code, known] : kTrays)
    if (known == source) return code;
  return runtime::report::kAutoSelectTray;
}

int chosen_tray_code(int asked_tray, const QString& printer_shown, QPrinter::PaperSource source_shown,
                     const QString& printer_chosen, QPrinter::PaperSource source_chosen) {
  // Translating an untouched choice back could change it: with 265 asked and Auto shown, the table
  // would give 7. Returning the asked code keeps 265, as well as codes that have no row.
  if (printer_chosen == printer_shown && source_chosen == source_shown) return asked_tray;
  return tray_code_of(source_chosen);
}

QList<QPrinter::PaperSource> supported_paper_sources(QPrinter& printer) {
  QList<QPrinter::PaperSource> out;
  QPrintEngine* engine = printer.printEngine();
  // Without an engine the list is empty, so set_paper_tray finds no match and returns false.
  if (engine == nullptr) return out;
  for (const QVariant& source : engine->property(QPrintEngine::PPK_PaperSources).toList())
    out.push_back(static_cast<QPrinter::PaperSource>(source.toInt()));
  return out;
}

bool set_paper_tray(QPrinter& printer, int tray) {
  const auto source = paper_source_of(tray);
  // The missing source is tested first, so 265 returns here before the optional is read or the
  // driver is asked.
  if (!source || !supported_paper_sources(printer).contains(*source)) return false;
  printer.setPaperSource(*source);
  return true;
}

}  // namespace brenvik::gui

/*
 * Keeps the program-wide current payer and the frame's status bar in step. A payer's number and
 * name are first copied into the globals, and the status text is then built from the stored name,
 * so what is shown is what the rest of the program reads.
 */
#include "records/current_payer.h"

#include "dictionary/program_globals.h"
#include "records/interface_language.h"

namespace brenvik::records {
namespace {

std::string payer_label() { return interface_in_french() ? "Payeur = " : "Payer = "; }

void take(const dictionary::RecordView& payer) {
  dictionary::ProgramGlobals& g = dictionary::globals();
  g.current_payer = static_cast<std::int32_t>(payer.integer("AUTOINC"));
  // Cut to 50 characters; a shorter name is kept whole.
  g.current_payer_name.set(payer.text("SLIPNAME_01").substr(0, 50));
}

}  // namespace

void MakeCurrentPayer(runtime::WindowSystem& system, const dictionary::RecordView& payer) {
  take(payer);
  system.frame().set_status_text(2, payer_label() + dictionary::globals().current_payer_name.get());
}

void SelectCurrentPayer(runtime::WindowSystem& system, const dictionary::RecordView& payer) {
  take(payer);
  ShowCurrentPayer(system, payer);
}

// The name comes from the globals but the type from `payer`, so they describe the same payer only
// if that record was taken before, as SelectCurrentPayer does.
void ShowCurrentPayer(runtime::WindowSystem& system, const dictionary::RecordView& payer) {
  runtime::Frame& frame = system.frame();
  frame.set_status_text(3, payer_label() + dictionary::globals().current_payer_name.get());
  std::string type = "Type = Original";  // English in both languages
  // Any code but "2" or "3", an empty one included, leaves the type as Original.
  const std::string data_type = payer.text("DATAORGAMCXL");
  if (data_type == "2") type = interface_in_french() ? "Type = MODIFI\xC9" : "Type = AMENDED";
  if (data_type == "3") type = interface_in_french() ? "Type = ANNUL\xC9" : "Type = CANCELLED";
  frame.set_status_text(2, type);
}

void ClearCurrentPayer(runtime::WindowSystem& system) {
  dictionary::ProgramGlobals& g = dictionary::globals();
  // 0 stands for no current payer; the label stays in the status bar with nothing after it.
  g.current_payer = 0;
  g.current_payer_name.set("");
  system.frame().set_status_text(3, payer_label());
  system.frame().set_status_text(2, "Type = Original");
}

}  // namespace brenvik::records

/*
 * Reads the chosen slip copies from the settings and prints them one after another. The slips are
 * checked before any copy starts, and one with an amount too large for its box refuses the whole
 * run. The copies then share one set of form arguments, and each outcome passes through the same
 * lambda, which decides whether the next copy may start. Messages to the operator follow the
 * program's language.
 */
#include "printing/slips/slip_run.h"

#include "dictionary/program_globals.h"
#include "printing/slips/slip_forms.h"
#include "printing/slips/slip_view.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"

namespace brenvik::printing::slips {

namespace {

bool flag(const char* key) { return runtime::get_ini_number(kSlipSection, key, 0, kNorveIni) != 0; }

bool french() { return dictionary::globals().language.load() == 1; }

void tell(runtime::WindowSystem& system, std::string title, std::string text) {
  runtime::MessageBoxRequest box;
  box.title = std::move(title);
  box.text = std::move(text);
  box.icon = runtime::MessageIcon::exclamation;
  runtime::message_box(system, box);
}

void refuse(runtime::WindowSystem& system, const std::vector<UnprintableSlip>& slips) {
  std::string list = UnprintableSlipsText(slips, french());
  // UnprintableSlipsText puts "|" between its lines; the message needs real line breaks.
  for (char& c : list)
    if (c == '|') c = '\n';
  if (french()) {
    tell(system, "Feuillets T4E",
         "Ces feuillets ont des montants trop grands pour leurs cases; rien n'a \xE9t\xE9 imprim\xE9.\n\n" + list);
  } else {
    tell(system, "T4E Slips", "These slips have amounts too large for their boxes; nothing was printed.\n\n" + list);
  }
}

void tell_skipped(runtime::WindowSystem& system, long skipped) {
  const std::string n = std::to_string(skipped);
  if (french()) {
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows:
    // the "f" of "ficiaire" would become part of the character code.
    tell(system, "Feuillets T4E",
         n + " feuillet(s) choisi(s) n'ont pas \xE9t\xE9 imprim\xE9s : leur b\xE9n\xE9" "ficiaire ou leur payeur "
             "n'existe plus.");
  } else {
    tell(system, "T4E Slips", n + " selected slip(s) were not printed: their recipient or payer no longer exists.");
  }
}

}  // namespace

SlipCopies ReadSlipCopies(const std::string& default_printer) {
  SlipCopies c;
  c.government = flag("Govt");
  c.recipient = flag("Rcpt");
  c.payer = flag("Payer");
  c.office = flag("Office");
  c.extra = flag("Extra");
  c.form_type = static_cast<int>(runtime::get_ini_number(kSlipSection, "FormType", 0, kNorveIni));
  c.paper_tray = static_cast<std::int32_t>(runtime::get_ini_number(kSlipSection, "PaperTray", 265, kNorveIni));
  c.printer = runtime::get_ini(kSlipSection, "Printer", default_printer, kNorveIni);
  return c;
}

SlipRunResult PrintSlipCopies(runtime::WindowSystem& system, const SlipCopies& copies, std::int32_t tagged) {
  SlipRunResult run;
  // Any other form type returns an all-zero result, without a message and before the global
  // preview flags are touched.
  if (copies.form_type != kPlainPaper) return run;

  long skipped = 0;
  const std::vector<UnprintableSlip> unprintable = UnprintableSlips(&skipped);
  if (!unprintable.empty()) {
    run.refused = true;
    refuse(system, unprintable);
    return run;
  }

  // The program-wide flag follows the setting; the run keeps its own.
  dictionary::globals().preview_cancelled = 0;
  const bool preview_setting = runtime::get_ini_number("Global", "PreviewFormsT4E", 1, kNorveIni) != 0;
  dictionary::globals().preview_forms = preview_setting ? 1 : 0;
  bool preview = preview_setting;
  std::int32_t last = 1;

  FormArguments arguments;
  arguments.paper_tray = copies.paper_tray;
  arguments.tagged = tagged;
  arguments.printer = copies.printer;

  // Takes in a copy's outcome. Clearing `preview` here, whatever the outcome, is what limits the
  // preview to the first copy.
  const auto note = [&](const SlipCopyOutcome& outcome) {
    last = outcome.result;
    preview = false;
    if (outcome.printed) ++run.copies_printed;
    // A preview closed any other way than Escape or its close button skips
    // just its copy.
    if (outcome.preview_cancelled || outcome.result != 1) run.stopped = true;
    // Each copy's count replaces the one before instead of adding to it: three copies that each
    // skip the same 2 slips report 2, not 6.
    run.skipped = outcome.skipped;
  };
  if (copies.recipient) note(FormT4ESlip2upPlain(system, arguments, preview));
  for (const bool wanted : {copies.government, copies.payer, copies.office, copies.extra}) {
    if (!wanted || last != 1 || run.stopped) continue;
    note(FormT4ESlip3UpPlain(system, arguments, preview));
  }
  // The count of the check before printing stands in when the copies reported none. The message
  // then appears only if at least one copy was printed.
  if (run.skipped == 0) run.skipped = skipped;
  if (run.skipped > 0 && run.copies_printed > 0) tell_skipped(system, run.skipped);
  return run;
}

}  // namespace brenvik::printing::slips

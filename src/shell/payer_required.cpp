/*
 * Builds the payer message in the language held in the program globals and shows it through the
 * runtime's message box.
 */
#include "shell/payer_required.h"

#include "dictionary/program_globals.h"

namespace brenvik::shell {

using dictionary::globals;
using dictionary::ProgramGlobals;
using dictionary::reset_globals;

runtime::MessageBoxRequest PayerRequiredRequest() {
  runtime::MessageBoxRequest request;
  request.icon = runtime::MessageIcon::exclamation;
  request.buttons = runtime::kButtonOk;
  request.default_button = runtime::kButtonOk;
  // Read at each call, so a language change affects the next box; 1 selects French, anything else
  // English.
  if (globals().language.load() == 1) {
    request.title = "Payeur requis";
    // The literal is split because d and e would extend the \xE9 escape.
    request.text =
        "Avant de proc\xE9" "der,\nvous devez choisir un payeur.\n"
        "Voir le point du menu Parcourir -- Payeur.";
  } else {
    request.title = "Payer Required";
    request.text =
        "Before you can proceed,\nyou must select a payer.\nSee the menu item  Browse -- Payer.";
  }
  return request;
}

void RequirePayerMessage(runtime::WindowSystem& system) {
  runtime::message_box(system, PayerRequiredRequest());
}

}  // namespace brenvik::shell

/*
 * Puts the frame's menus, the help file and the error messages into English or French. Each
 * language has a table from menu item number to text; the items that depend on the tax year or the
 * reseller are built afterwards from the globals. The global language is the state shared by all
 * steps: the switch sets it first, and the later steps read it to pick their texts. The prefixes
 * build on texts already in the menu, so they come after the tables.
 */
#include "shell/language_switch.h"

#include <string>

#include "dictionary/program_globals.h"
#include "framework/error_reporter.h"
#include "framework/help_link.h"
#include "framework/interface_language.h"
#include "platform/program_dir.h"
#include "runtime/locale_texts.h"
#include "runtime/settings_file.h"
#include "shell/main_frame.h"
#include "shell/main_menu.h"
#include "shell/message_lists.h"
#include "shell/start_settings.h"

namespace brenvik::shell {

using dictionary::globals;

namespace {

struct ItemText {
  int item;
  const char* text;
};

// Texts in Windows-1252. Items -9 and -57 are made from the tax year and the
// branding below.
// clang-format off
constexpr ItemText kEnglish[] = {
    {-2, "&File"}, {-3, "&Fran\xE7" "ais"}, {-4, "&Datapath"}, {-6, "P&references"},
    {-8, "&Copy Payer Data"}, {-13, "&Print Setup ..."}, {-15, "E&xit"}, {-16, "&Edit"},
    {-17, "Cu&t"}, {-18, "&Copy"}, {-19, "&Paste"}, {-20, "&Browse"}, {-21, "&Payers"},
    {-22, "T4 &Employees"}, {-23, "&Operators"}, {-24, "&Forms"},
    {-26, "Slips - Select &Payers"}, {-27, "Slips - Select &Individuals"},
    {-28, "&Mailing Labels"}, {-29, "Payer &Address"}, {-30, "Employees - Select &Payers"},
    {-31, "Employees - Select &Individuals"}, {-32, "&Reports"}, {-34, "&Reconciliations"},
    {-35, "Ordered by &Name"}, {-36, "Ordered by &Identifier"}, {-37, "&Payer Status"},
    {-38, " - Ordered by Name"}, {-39, " - Ordered by Identifier"}, {-40, "&Employee List"},
    {-43, "&Disk file"}, {-44, "&Transmitter"}, {-45, "Make RevCan &T4E disk"},
    {-47, "&Window"}, {-48, "T&ile"}, {-49, "&Cascade"}, {-50, "&Arrange Icons"},
    {-51, "&Help"}, {-52, "&Contents"}, {-53, "&Search for Help On ..."},
    {-54, "&How to Use Help"}, {-56, "&Government Guides"},
};
constexpr ItemText kFrench[] = {
    {-2, "&Fichier"}, {-3, "&English"}, {-4, "&Chemin de donn\xE9" "es"}, {-6, "&Pr\xE9" "f\xE9rences"},
    {-8, "&Copier donn\xE9" "es - payeur "}, {-13, "&Configurer imprimante ..."}, {-15, "&Quitter"},
    {-16, "&Modifier"}, {-17, "Co&uper"}, {-18, "&Copier"}, {-19, "&Co&ller"},
    {-20, "&Parcourir"}, {-21, "&Payeurs"}, {-22, "T4 &employ\xE9s"}, {-23, "&Op\xE9rateurs"},
    {-24, "&Formulaires"}, {-26, "Feuillet - choisir pa&yeurs"},
    {-27, "Feuillet - choisir &particuliers"}, {-28, "&\xC9tiquettes d'adresse"},
    {-29, "&Adresse des payeurs"}, {-30, "Employ\xE9s - choisir &payeurs"},
    {-31, "Employ\xE9s - choisir &particuliers"}, {-32, "&Rapports"}, {-34, "&R\xE9" "conciliations"},
    {-35, "En ordre &nom"}, {-36, "En ordre &code de tri"}, {-37, "Condition des &payeurs"},
    {-38, " - en ordre &nom"}, {-39, " - en ordre &code de tri"}, {-40, "&Liste des employ\xE9s"},
    {-43, "&Fichier sur disque"}, {-44, "&Transmetteur"}, {-45, "Faire la disquette &T4E"},
    {-47, "&Fen\xEAtre"}, {-48, "&Mosaique"}, {-50, "&Aligner ic\xF4nes"}, {-51, "&Aide"},
    {-52, "&Contenu"}, {-53, "&Recherche dans l'aide ..."}, {-54, "&Comment utiliser l'aide"},
    {-56, "&Guides officiels"},
};
// clang-format on

template <std::size_t N>
void set_texts(runtime::Frame& frame, const ItemText (&texts)[N]) {
  // Items that are not in the table keep what they show, which after a switch is the text from
  // before.
  for (const ItemText& t : texts) frame.set_menu_text(t.item, t.text);
}

// The tax year before this one, as the prior-year item shows it.
std::string prior_year() {
  // Cuts the year out of the finished English text, so the rule for the year before stays in
  // PriorYearItemText. In "&Import 2014 Data" the year follows 8 characters and precedes 5, and 17
  // - 8 - 5 leaves the 4 of "2014". A change of wording there needs new counts here.
  const std::string item = PriorYearItemText(globals().current_tax_year.get());
  // "&Import " + year + " Data"
  return item.substr(8, item.size() - 8 - 5);
}

}  // namespace

// Reads the tax year and the reseller mark from the globals at the time of the call, so both must
// be set before it and a later change shows after the next call.
void SetEnglishMenuTexts(runtime::Frame& frame) {
  set_texts(frame, kEnglish);
  frame.set_menu_text(menu_item::kImportPriorYear, "&Import " + prior_year() + " Data");
  frame.set_menu_text(menu_item::kAbout, globals().reseller_brand.load() != 0 ? "About &Quil ..."
                                                                              : "About &Norve ...");
}

// The year still comes from the English wording through prior_year; just the text around it is
// French.
void SetFrenchMenuTexts(runtime::Frame& frame) {
  set_texts(frame, kFrench);
  frame.set_menu_text(menu_item::kImportPriorYear, "&Importer donn\xE9" "es - " + prior_year());
  frame.set_menu_text(menu_item::kAbout, globals().reseller_brand.load() != 0
                                             ? "\xC0 &propos de Quil ..."
                                             : "\xC0 &propos Norve ...");
}

// Works on the texts now in the menu, so it must follow one of the two functions above: " -
// Ordered by Name" becomes "&T4E - Ordered by Name", and a second call without fresh texts would
// add the prefix twice.
void SetMenuPrefixes(runtime::Frame& frame) {
  for (int item : {menu_item::kStatusByName, menu_item::kStatusByIdentifier}) {
    frame.set_menu_text(item, "&T4E" + frame.menu_item(item).text);
  }
  // These items have no texts of their own in the tables; they repeat the reconciliation items,
  // which must already be in the new language.
  frame.set_menu_text(menu_item::kEmployeeListByName, frame.menu_item(menu_item::kReconByName).text);
  frame.set_menu_text(menu_item::kEmployeeListByIdentifier,
                      frame.menu_item(menu_item::kReconByIdentifier).text);
}

// Does not change the language, but brings menus and help file in line with it. Language 1 gives
// French, any other value English.
void ApplyLanguage(runtime::Frame& frame, ProcedureThreads& threads, const MainOptions& options) {
  if (globals().language.load() == 1) {
    SetFrenchMenuTexts(frame);
    globals().help_file.set("T4EAide08.hlp");
  } else {
    SetEnglishMenuTexts(frame);
    globals().help_file.set("T4EHelp08.hlp");
  }
  SetMenuPrefixes(frame);
  // The program's procedure table may lack this entry; the menus then change and the message list
  // is not touched. The thread finds its language in the global, which must therefore be set
  // before this point.
  auto procedure = options.procedures.find("FnSwitchErrorMsgs");
  if (procedure != options.procedures.end()) threads.start(procedure->second, {}, kMenuStack);
}

void SwitchLanguage(runtime::Frame& frame, ProcedureThreads& threads, const MainOptions& options) {
  dictionary::ProgramGlobals& g = globals();
  const bool to_french = g.language.load() != 1;
  // Set before all that follows, because ApplyLanguage and the thread it starts read the global
  // and take no language as an argument. From 1 it goes to 0, and from any other value to 1.
  g.language = to_french ? 1 : 0;
  g.lookup_file_name.set(to_french ? "French.BQT" : "English.BQT");
  framework::SetInterfaceInFrench(to_french);
  // A missing locale file keeps the texts in force.
  runtime::load_locale_file(platform::program_dir() + (to_french ? "French.Env" : "English.Env"));
  runtime::put_ini("Global", "Language", to_french ? "1" : "0", kNorveIni);
  ApplyLanguage(frame, threads, options);
  // Comes last so that the status text is written again with the new language in force.
  ShowDataDirStatus(frame);
}

// Takes no argument and reads the language when the thread gets to run, not when it was started; a
// switch made in between is therefore the one that counts.
void FnSwitchErrorMsgs() {
  framework::ProcedureNameScope name("FnSwitchErrorMsgs");
  install_messages(framework::error_reporter(), globals().language.load() == 1
                                                    ? framework::Language::french
                                                    : framework::Language::english);
}

}  // namespace brenvik::shell

#pragma once
// The main frame's menu and toolbar as defined, with the action of every
// command: a standard action that the front end performs, or a procedure
// started on a thread of its own (with the start mode it is handed, 0 for
// none, and its stack in bytes).

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/menu.h"
#include "runtime/toolbar.h"

namespace brenvik::shell {

namespace menu_item {
inline constexpr int kFileMenu = -2;
inline constexpr int kFileFrench = -3;
inline constexpr int kDataPath = -4;
inline constexpr int kPreferences = -6;
inline constexpr int kCopyPayerData = -8;
inline constexpr int kImportPriorYear = -9;
inline constexpr int kImportSpecialData = -10;
inline constexpr int kImportWickGate = -11;
inline constexpr int kPrintSetup = -13;
inline constexpr int kExit = -15;
inline constexpr int kBrowseMenu = -20;
inline constexpr int kBrowsePayers = -21;
inline constexpr int kBrowseEmployees = -22;
inline constexpr int kBrowseOperators = -23;
inline constexpr int kSlipsSelectPayers = -26;
inline constexpr int kSlipsSelectIndividuals = -27;
inline constexpr int kLabelsPayerAddress = -29;
inline constexpr int kLabelsSelectPayers = -30;
inline constexpr int kLabelsSelectIndividuals = -31;
inline constexpr int kAudit = -33;
inline constexpr int kReconByName = -35;
inline constexpr int kReconByIdentifier = -36;
inline constexpr int kStatusByName = -38;
inline constexpr int kStatusByIdentifier = -39;
inline constexpr int kEmployeeListByName = -41;
inline constexpr int kEmployeeListByIdentifier = -42;
inline constexpr int kTransmitter = -44;
inline constexpr int kRevCanFile = -45;
inline constexpr int kInternetGateway = -46;
inline constexpr int kHelpContents = -52;
inline constexpr int kHelpSearch = -53;
inline constexpr int kHelpOnHelp = -54;
inline constexpr int kGovernmentGuides = -56;
inline constexpr int kAbout = -57;
}  // namespace menu_item

// The data of an accepted event of the hidden language item that runs the
// switch all the same: how tests and brvscript reach it (the menu never
// offers the item).
inline constexpr int kRunLanguageSwitch = 0x4C61;

// The toolbar's buttons, 3001 to 3013.
inline constexpr int kFirstToolbarButton = 3001;
inline constexpr int kLastToolbarButton = 3013;

inline constexpr std::size_t kMenuStack = 25000;

struct MainMenuEntry {
  int number;
  int parent;
  runtime::MenuItemKind kind;
  const char* text;
  const char* tip;
  bool hidden;
  runtime::StandardAction action;
  const char* procedure;  // null: none (a menu, a standard action, the help items)
  std::uint8_t start_mode;
  std::size_t stack;
};

// In definition order.
std::span<const MainMenuEntry> main_menu_entries();
const MainMenuEntry* find_main_menu_entry(int number);

// In display order, every button defined disabled.
std::span<const runtime::ToolbarButton> main_toolbar_buttons();

}  // namespace brenvik::shell

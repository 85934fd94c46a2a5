/*
 * Holds the menu and toolbar definitions as constant tables and hands out views of them. A menu
 * row names its parent by number, so the flat list describes a tree: parent 0 marks a top-level
 * menu, and submenus and commands hang below it. A command row carries either a standard action or
 * a procedure name with its start mode and stack, so finding the row by number gives a caller what
 * it needs to act. Nothing here starts a procedure or opens a window. The tables do not change, so
 * spans and pointers into them stay usable while the program runs.
 */
#include "shell/main_menu.h"

#include <array>
#include <string>

namespace brenvik::shell {
namespace {

using runtime::MenuItemKind;
using runtime::StandardAction;
// These short names fill the kind column of kEntries. A kMenu row has parent 0, and a kSub row has
// a kMenu row as its parent. Each parent stands above its children in the table; keep that when
// adding rows, since the list is handed out in definition order.
constexpr MenuItemKind kMenu = MenuItemKind::menu;
constexpr MenuItemKind kSub = MenuItemKind::submenu;
constexpr MenuItemKind kCmd = MenuItemKind::command;
constexpr MenuItemKind kSep = MenuItemKind::separator;
// A kCmd row has exactly one of two things: an action other than kNone with a null procedure, or
// kNone with a procedure name. Menus, submenus and separators have neither. Rows with no procedure
// also keep start mode and stack at 0.
constexpr StandardAction kNone = StandardAction::none;
// Stack size for the procedure rows, in bytes; BrowsePayers alone asks for more, 50000 instead of
// 25000. Rows may share a procedure and differ only in start mode: -26 and -27 both name
// PrintT4ESlips, with mode 2 for payers and 1 for individuals, so swapping the modes would swap
// what the two commands ask for.
constexpr std::size_t kStack = kMenuStack;

// clang-format off
constexpr MainMenuEntry kEntries[] = {
    {-2, 0, kMenu, "&File", "", false, kNone, nullptr, 0, 0},
    {-3, -2, kCmd, "&Fran\xE7" "ais", "", true, kNone, "FnSwitchErrorMsgs", 0, kStack},
    {-4, -2, kCmd, "&Datapath", "Select the data directory", false, kNone, "GetDataPath", 0, kStack},
    {-6, -2, kCmd, "&Preferences", "", false, kNone, "Preferences", 0, kStack},
    {-7, -2, kSep, "", "", false, kNone, nullptr, 0, 0},
    {-8, -2, kCmd, "&Copy Payer Data", "", false, kNone, "TransferWinData", 0, kStack},
    {-9, -2, kCmd, "&Import 2007 Data", "", false, kNone, "TransferOldWinData", 0, kStack},
    {-10, -2, kCmd, "Import &Special Data", "", true, kNone, "ImportSpecialData", 0, kStack},
    {-11, -2, kCmd, "Import Wick Gate Data", "", false, kNone, "ImportWickgate", 0, kStack},
    {-12, -2, kSep, "", "", false, kNone, nullptr, 0, 0},
    {-13, -2, kCmd, "&Print Setup ...", "Setup printer", false, StandardAction::print_setup, nullptr, 0, 0},
    {-14, -2, kSep, "", "", false, kNone, nullptr, 0, 0},
    {-15, -2, kCmd, "E&xit", "Exit this application", false, StandardAction::exit, nullptr, 0, 0},
    {-16, 0, kMenu, "&Edit", "", false, kNone, nullptr, 0, 0},
    {-17, -16, kCmd, "Cu&t", "Remove item to Windows Clipboard", false, StandardAction::cut, nullptr, 0, 0},
    {-18, -16, kCmd, "&Copy", "Copy item to Windows Clipboard", false, StandardAction::copy, nullptr, 0, 0},
    {-19, -16, kCmd, "&Paste", "Paste contents of Windows Clipboard", false, StandardAction::paste, nullptr, 0, 0},
    {-20, 0, kMenu, "&Browse", "", false, kNone, nullptr, 0, 0},
    {-21, -20, kCmd, "&Payers", "", false, kNone, "BrowsePayers", 0, 50000},
    {-22, -20, kCmd, "T4E &Employees", "", false, kNone, "BrowseT4Edata", 0, kStack},
    {-23, -20, kCmd, "&Operators", "", false, kNone, "BrowseOperators", 0, kStack},
    {-24, 0, kMenu, "&Forms", "", false, kNone, nullptr, 0, 0},
    {-25, -24, kSub, "&T4E", "", false, kNone, nullptr, 0, 0},
    {-26, -25, kCmd, "Slips - Select &Payers", "", false, kNone, "PrintT4ESlips", 2, kStack},
    {-27, -25, kCmd, "Slips - Select &Individuals", "", false, kNone, "PrintT4ESlips", 1, kStack},
    {-28, -24, kSub, "&Mailing Labels", "", false, kNone, nullptr, 0, 0},
    {-29, -28, kCmd, "Payer &Address", "", false, kNone, "MailLabelsPayer", 0, kStack},
    {-30, -28, kCmd, "Recipients - Select &Payers", "", false, kNone, "MailLabelsRecipient", 2, kStack},
    {-31, -28, kCmd, "Recipients - Select &Individuals", "", false, kNone, "MailLabelsRecipient", 1, kStack},
    {-32, 0, kMenu, "&Reports", "", false, kNone, nullptr, 0, 0},
    {-33, -32, kCmd, "T4E &Audit", "", true, kNone, "PrintAuditT4E", 1, kStack},
    {-34, -32, kSub, "&Reconciliations", "", false, kNone, nullptr, 0, 0},
    {-35, -34, kCmd, "Ordered by &Name", "", false, kNone, "RptRecon", 1, kStack},
    {-36, -34, kCmd, "Ordered by &Identifier", "", false, kNone, "RptRecon", 2, kStack},
    {-37, -32, kSub, "&Payer Status", "", false, kNone, nullptr, 0, 0},
    {-38, -37, kCmd, "&T4E - Ordered by Name", "", false, kNone, "RptPayerStatus", 1, kStack},
    {-39, -37, kCmd, "&T4E - Ordered by Identifier", "", false, kNone, "RptPayerStatus", 2, kStack},
    {-40, -32, kSub, "&Employee List", "", false, kNone, nullptr, 0, 0},
    {-41, -40, kCmd, "Ordered by &Name", "", false, kNone, "RptEmployeeList", 1, kStack},
    {-42, -40, kCmd, "Ordered by &Identifier", "", false, kNone, "RptEmployeeList", 2, kStack},
    {-43, 0, kMenu, "&Internet", "", false, kNone, nullptr, 0, 0},
    {-44, -43, kCmd, "&Transmitter", "", false, kNone, "UpdateTransmitter", 0, kStack},
    {-45, -43, kCmd, "Make RevCan &T4E file", "", false, kNone, "RevCanInternetFiling", 0, kStack},
    {-46, -43, kCmd, "Internet &Gateway", "", false, kNone, "InternetGateways", 0, kStack},
    {-47, 0, kMenu, "&Window", "Create and Arrange windows", false, kNone, nullptr, 0, 0},
    {-48, -47, kCmd, "T&ile", "Make all open windows visible", false, StandardAction::tile, nullptr, 0, 0},
    {-49, -47, kCmd, "&Cascade", "Stack all open windows", false, StandardAction::cascade, nullptr, 0, 0},
    {-50, -47, kCmd, "&Arrange Icons", "Align all window icons", false, StandardAction::arrange_icons, nullptr, 0, 0},
    {-51, 0, kMenu, "&Help", "Windows Help", false, kNone, nullptr, 0, 0},
    {-52, -51, kCmd, "&Contents", "View the contents of the help file", false, StandardAction::help_index, nullptr, 0, 0},
    {-53, -51, kCmd, "&Search for Help On...", "Search for help on a subject", false, StandardAction::help_search, nullptr, 0, 0},
    {-54, -51, kCmd, "&How to Use Help", "How to use Windows Help", false, StandardAction::help_on_help, nullptr, 0, 0},
    {-55, -51, kSep, "", "", false, kNone, nullptr, 0, 0},
    {-56, -51, kCmd, "&Government Guides", "", false, kNone, "GovtGuides", 0, kStack},
    {-57, -51, kCmd, "&About Norve ...", "", false, kNone, "AboutWindow", 0, kStack},
};

// The rows stand in display order, not by number: 3006 comes first and 3001 ninth. Code must
// therefore not compute a position from a button number. The extent 13 is written out, so a row
// too many fails to compile, while a row too few would leave an empty button at the end.
const std::array<runtime::ToolbarButton, 13> kButtons = {{
    {3006, "VCRFIRST.ICO", "Go to the First Page", false, true},
    {3008, "VCRPRIOR.ICO", "Go to the Prior Page", false, true},
    {3010, "VCRUP.ICO", "Go to the Prior Record", false, true},
    {3011, "FIND.ICO", "Locate record", false, true},
    {3009, "VCRDOWN.ICO", "Go to the Next Record", false, true},
    {3007, "VCRNEXT.ICO", "Go to the Next Page", false, true},
    {3005, "VCRLAST.ICO", "Go to the Last Page", false, true},
    {3004, "MARK.ICO", "Select This Record", false, true},
    {3001, "INSERT.ICO", "Insert a New Record", false, true},
    {3002, "EDIT.ICO", "Edit This Record", false, true},
    {3003, "DELETE.ICO", "Delete This Record", false, true},
    {3012, "DITTO.ICO", "Previous value", false, true},
    {3013, "HELP.ICO", "Get Help", false, true},
}};
// clang-format on

}  // namespace

// The span takes its length from the array, so a new row needs no count changed elsewhere. The
// caller must not free anything.
std::span<const MainMenuEntry> main_menu_entries() { return kEntries; }

// Searches the table from the top and returns a pointer into it, so the caller does not own the
// entry. For -36 it yields the row with RptRecon and start mode 2.
const MainMenuEntry* find_main_menu_entry(int number) {
  for (const MainMenuEntry& entry : kEntries) {
    if (entry.number == number) return &entry;
  }
  // Reached for numbers that no row has, such as -5, which the numbering skips, or 0, which occurs
  // only as a parent. Callers must test for null before using the result.
  return nullptr;
}

std::span<const runtime::ToolbarButton> main_toolbar_buttons() { return kButtons; }

}  // namespace brenvik::shell

#pragma once
// The interface language at run time: the frame's menu texts of English and
// French, and the switch from one to the other.
//
// The switch (the File menu's hidden language item, which tests and
// brvscript reach) flips G:Language, names the Lookup file and loads the
// locale file of the new language, stores [Global] "Language" in Norve.ini,
// sets the menu texts, the runtime's help file and the report items'
// prefixes (ApplyLanguage), starts FnSwitchErrorMsgs on a thread of its own
// to put the message list of the language in force, and shows the data
// directory with the label of the new language.
//
// Windows that are open keep their texts; Lookup files that are open keep
// the file they opened.

#include <string>

#include "runtime/window_frame.h"

namespace brenvik::shell {

class ProcedureThreads;
struct MainOptions;

// The menu texts of one language (the items not set keep their text).
void SetEnglishMenuTexts(runtime::Frame& frame);
void SetFrenchMenuTexts(runtime::Frame& frame);
// The payer-status items take "&T4E" before their text; the employee-list
// items take the texts of the reconciliation items.
void SetMenuPrefixes(runtime::Frame& frame);

// Menu texts, help file and prefixes for G:Language, then FnSwitchErrorMsgs
// started through `threads` (when the program holds it).
void ApplyLanguage(runtime::Frame& frame, ProcedureThreads& threads, const MainOptions& options);

// The whole switch, on the frame's thread.
void SwitchLanguage(runtime::Frame& frame, ProcedureThreads& threads, const MainOptions& options);

// FnSwitchErrorMsgs: puts the message list of G:Language in force in the
// program's error reporter, as a whole.
void FnSwitchErrorMsgs();

}  // namespace brenvik::shell

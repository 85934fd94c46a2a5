// The script language on a small program of our own, run in-process: each
// case a script, what it prints and the exit status.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "script_engine.h"
#include "script_session.h"
#include "test_program.h"

namespace brenvik::brvscript {
namespace {

// One row of the table: a whole script, fed to its own run of the test program, with the text and
// the exit status expected back. The strings are literals, so the pointers stay valid for as long
// as the tests run.
struct ScriptCase {
  // Besides describing the case it becomes the test's name once all but letters and digits are
  // dropped, so two cases must differ in more than spaces and punctuation.
  const char* what;
  // One command to a line, and state carries from line to line: an answer for a box or dialog has
  // to stand before the command that opens it. Where a \x escape is followed by a letter that is
  // also a hex digit, the literal is cut in two, as before the "d" of the refused-letters case, or
  // the letter would be read as part of the escape.
  const char* script;
  // Compared as a whole, so the order of lines and the last newline count. Cells of a list row are
  // parted by a tab, the highlighted row starts with ">", and a line break inside a message box is
  // printed as "|".
  const char* output;
  // 1 for the cases whose output ends in an error line, 0 for the rest. A print job that fails is
  // reported but is no script error, so the case with the absent printer still ends in 0.
  int status;
};

// The expected text follows from the handlers in test_program.h, so a change there shows up here.
// Take the toolbar case: button 1 runs the frame's handler, which sets zone 2 to "insert pressed";
// status then prints both zones; button 2 is disabled, so its error is the last line and the
// status is 1. An error stops the script, which is why a case that provokes one puts it last, or
// follows it with a command whose output must not appear.
const std::vector<ScriptCase> kCases = {
    {"frame, status and quit", "window\nstatus\nquit\n",
     "window \"Test Frame\"\nzone 1=Ready\nzone 2=\n", 0},
    {"a disabled menu item is an error and stops the script", "menu Browse/Operators\nwindow\n",
     "error: menu item \"Browse/Operators\" is disabled\n", 1},
    {"no such menu item", "menu Browse/Payers\n", "error: no menu item \"Browse/Payers\"\n", 1},
    {"a menu is not a command", "menu Browse\n", "error: \"Browse\" is a menu, not a command\n", 1},
    {"menu texts ignore &, dots and case; tile needs nothing", "menu browse/tile\nmenu Browse/Test\nwindow\n",
     "window \"Test Form\"\n", 0},
    {"toolbar buttons by position", "toolbar 1\nstatus\ntoolbar 2\n",
     "zone 1=Ready\nzone 2=insert pressed\nerror: toolbar button 2 is disabled\n", 1},
    {"no such toolbar button", "toolbar 9\n", "error: no toolbar button 9 (the toolbar has 2)\n", 1},
    {"typing and showing by use variable, prompt and text",
     "menu Browse/Test\nset tst:name Acme Ltd\nshow TST:NAME\nset Name Bob\nshow ?tst:name\n"
     "check Active on\nshow Active\ncheck Active off\nshow Active\n",
     "TST:NAME=Acme Ltd\n?tst:name=Bob\nActive=on\nActive=off\n", 0},
    {"an entry that asks for each keystroke completes while typing",
     "menu Browse/Test\nset L:PROV b\nshow L:PROV\nset L:PROV q\nshow L:PROV\n", "L:PROV=BC\nL:PROV=QC\n", 0},
    {"clearing an entry that asks for each keystroke", "menu Browse/Test\nset L:PROV b\nset L:PROV\nshow L:PROV\n",
     "L:PROV=\n", 0},
    {"a keystroke that opens a window: the script goes on there",
     "menu Browse/Test\nset L:PROV z\nwindow\nrows\nrow 3\npress Select\nwindow\nshow L:PROV\n",
     "window \"Browse Provinces\"\n> AB\tAlberta\n  BC\tBritish Columbia\n  QC\tQuebec\n"
     "window \"Test Form\"\nL:PROV=QC\n",
     0},
    {"typing stops where a window opens over the entry", "menu Browse/Test\nset L:PROV zq\n",
     "error: the typing stopped: another window opened over \"Test Form\"\n", 1},
    {"radio groups and drop lists",
     "menu Browse/Test\nshow TST:TYPE\nchoose TST:TYPE amended\nshow TST:TYPE\nchoose TST:LANG French\n"
     "show TST:LANG\ncheck Original on\nshow TST:TYPE\ncheck Original off\n",
     "TST:TYPE=Original\nTST:TYPE=Amended\nTST:LANG=French\nTST:TYPE=Original\n"
     "error: Original is a radio: choose another one of its group\n",
     1},
    {"no such item", "menu Browse/Test\nchoose TST:LANG German\n",
     "error: TST:LANG has no item \"German\"\n", 1},
    {"rows, row and list keys",
     "menu Browse/Test\nrows\nrow 2\nrows\nchoose TST:LIST Ontario\nshow TST:LIST\nrow 4\n",
     "> Alberta\tAB\n  British Columbia\tBC\n  Ontario\tON\n"
     "  Alberta\tAB\n> British Columbia\tBC\n  Ontario\tON\n"
     "TST:LIST=Ontario\tON\nerror: no row 4 (the list shows 3)\n",
     1},
    {"keys move the highlight of the focused list", "menu Browse/Test\nrow 1\nkey Down\nkey End\nkey Up\nshow TST:LIST\n",
     "TST:LIST=British Columbia\tBC\n", 0},
    {"tabs show what lies on them",
     "menu Browse/Test\ntab Notes\nset TST:MEMO a note\nshow TST:MEMO\nset TST:NAME x\n",
     "TST:MEMO=a note\nerror: TST:NAME is hidden\n", 1},
    {"no such tab", "menu Browse/Test\ntab Misc\n", "error: no tab \"Misc\" in window \"Test Form\"\n", 1},
    {"read-only and unknown fields", "menu Browse/Test\nset TST:FOLDER /tmp\n", "error: TST:FOLDER is read-only\n", 1},
    {"a letter the files cannot hold is refused, never typed as ?",
     "menu Browse/Test\nset TST:NAME Fran\xC3\xA7oise\nshow TST:NAME\nset TST:NAME \xC5\x81ukasz \xC5\x81\xC3\xB3" "d\xC5\xBA\nshow TST:NAME\n",
     "TST:NAME=Fran\xC3\xA7oise\nerror: \"\xC5\x81\" \"\xC5\xBA\" cannot be typed: the program's files hold the letters of "
     "Windows-1252 only\n",
     1},
    {"unknown field", "menu Browse/Test\nshow TST:NOTHING\n",
     "error: no control TST:NOTHING in window \"Test Form\"\n", 1},
    {"a message box prints and takes its default; an answer picks the button",
     "menu Browse/Test\nset TST:NAME Acme\nset L:PROV o\npress OK\npress Cancel\nwindow\nanswer yes\npress cancel\nwindow\n",
     "message \"Saved\" \"Name: Acme|Province: ON\"\nmessage \"Close?\" \"Leave the form?\"\n"
     "window \"Test Form\"\nmessage \"Close?\" \"Leave the form?\"\nwindow \"Test Frame\"\n",
     0},
    {"Enter presses the default button and Escape the Escape button",
     "menu Browse/Test\nset TST:NAME Zed\nkey Enter\nanswer Yes\nkey Escape\nwindow\n",
     "message \"Saved\" \"Name: Zed|Province: \"\nmessage \"Close?\" \"Leave the form?\"\nwindow \"Test Frame\"\n", 0},
    {"an answer the box does not offer takes its default",
     "menu Browse/Test\nanswer Retry\npress OK\nwindow\n",
     "message \"Saved\" \"Name: |Province: \"\nwindow \"Test Form\"\n", 0},
    {"disabled and missing buttons", "menu Browse/Test\npress Delete\n", "error: button \"Delete\" is disabled\n", 1},
    {"a button on the tab not shown", "menu Browse/Test\ntab Notes\npress Browse...\n",
     "error: button \"Browse...\" is hidden\n", 1},
    {"missing button", "menu Browse/Test\npress Print\n", "error: no button \"Print\" in window \"Test Form\"\n", 1},
    {"folder dialogs answered and cancelled",
     "menu Browse/Test\nfolder /data/2015\npress Browse...\nshow TST:FOLDER\nfolder\npress Browse...\nshow TST:FOLDER\n"
     "press Browse...\nshow TST:FOLDER\n",
     "TST:FOLDER=/data/2015\nTST:FOLDER=(cancelled)\nTST:FOLDER=(cancelled)\n", 0},
    {"previews answered and reported, print jobs reported",
     "menu Browse/Test\nset TST:NAME Wickgate\npreview print\npress Preview\nshow TST:FOLDER\npreview close\n"
     "press Preview\npreview\npress Preview\npreview bogus\n",
     "preview \"Test Preview\" 2 pages: printed\nprint \"Wickgate\" 2 pages on \"Office Laser\": ok\n"
     "TST:FOLDER=printed\npreview \"Test Preview\" 2 pages: closed\npreview \"Test Preview\" 2 pages: closed\n"
     "preview \"Test Preview\" 2 pages: closed\nerror: preview takes print or close, not \"bogus\"\n",
     1},
    {"printer dialogs answered and cancelled; a printer that is not there fails the job",
     "menu Browse/Test\nprinter Back Office\npress Printer...\nshow TST:FOLDER\npreview print\npress Preview\n"
     "show TST:FOLDER\nprinter\npress Printer...\nshow TST:FOLDER\n",
     "TST:FOLDER=Back Office\npreview \"Test Preview\" 2 pages: printed\n"
     "print \"\" 2 pages on \"Back Office\": failed The printer \"Back Office\" is not available.\n"
     "TST:FOLDER=The printer \"Back Office\" is not available.\nTST:FOLDER=(cancelled)\n",
     0},
    {"a command ends once work on a window's timer is done", "menu Browse/Test\npress Ticks\nshow TST:FOLDER\n",
     "TST:FOLDER=ticked 5\n", 0},
    {"no preview yet", "preview\n", "error: no preview was shown\n", 1},
    {"keys typed into a plain entry", "menu Browse/Test\nset TST:NAME ab\nkey Home\nkey x\nkey Delete\nshow TST:NAME\n",
     "TST:NAME=xb\n", 0},
    {"bad keys and commands", "key F13\n", "error: no key \"F13\" (brvscript --help lists them)\n", 1},
    {"a command without what it works on", "show\n", "error: show needs a field\n", 1},
    {"unknown command", "frobnicate now\n", "error: unknown command \"frobnicate\" (brvscript --help lists them)\n", 1},
    {"comments and blank lines", "# a comment\n\n   \nwindow\n", "window \"Test Frame\"\n", 0},
    {"spin", "menu Browse/Test\nset TST:COPIES 5\nshow TST:COPIES\n", "TST:COPIES=5\n", 0},
    {"nothing after quit", "quit\nwindow\n", "error: the program has ended\n", 1},
    {"Exit from the menu ends the program", "menu File/Exit\nstatus\n", "error: the program has ended\n", 1},
    {"a script that leaves windows open still ends the program", "menu Browse/Test\nmenu Browse/Test\n", "", 0},
};

// The leading colons are needed: inside this namespace a plain testing means
// brenvik::brvscript::testing, the namespace of the test program, and not GoogleTest's.
class ScriptLanguage : public ::testing::TestWithParam<ScriptCase> {};

// Runs the script from a string stream against a newly started test_program, so no case sees
// windows, answers or printer choices left by another.
TEST_P(ScriptLanguage, PrintsWhatAUserWouldSee) {
  const ScriptCase& c = GetParam();
  std::istringstream script(c.script);
  std::ostringstream out;
  // The program is handed over as a function and not called here: run_script supplies the window
  // system it runs in. The status is kept until after the output check, as a wrong text says more
  // about a failure than a wrong number.
  const int status = run_script(script, out, testing::test_program);
  EXPECT_EQ(out.str(), c.output);
  EXPECT_EQ(status, c.status);
}

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name and wants
// each name once, so the description is squeezed: "frame, status and quit" becomes
// "framestatusandquit".
INSTANTIATE_TEST_SUITE_P(Cases, ScriptLanguage, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.what; *p != 0; ++p) {
    // The cast matters because isalnum is undefined for a negative char, which a byte above 127 is
    // where char is signed.
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
});

// Uses the engine directly, without run_script, to be able to shorten its idle limit in the middle
// of a session. The Slow button sleeps 400 ms on the form's thread, well past the 100 ms allowed,
// so the press must fail.
TEST(ScriptEngineTest, AThreadThatStaysBusyIsAnError) {
  runtime::WindowSystem system;
  // The scripted front end is attached before the form's thread starts, so it is in place when the
  // window opens.
  auto ui = runtime::ScriptedFrontEnd::attach_to(system);
  const int form = runtime::start_thread([&] { testing::run_test_form(system); });
  // Without this wait the first command could run before the form's thread has opened its window,
  // and there would be no Slow button to press.
  ASSERT_TRUE(system.wait_all_idle(runtime::ScriptedFrontEnd::kIdleLimit));
  std::ostringstream out;
  {
    ScriptEngine engine(system, *ui, out, nullptr);
    engine.set_idle_limit(std::chrono::milliseconds(100));
    EXPECT_FALSE(engine.run("press Slow"));
    // Back to the normal limit, so that the next command can wait out the rest of the sleep. Its
    // success shows that a time-out does not end the session: the form is still usable.
    engine.set_idle_limit(runtime::ScriptedFrontEnd::kIdleLimit);
    EXPECT_TRUE(engine.run("window"));
    // The form's loop runs until its window closes, so it has to be asked to close here, or the
    // join below would wait for good.
    system.post_user_event(system.top_window(form), runtime::Event{testing::ev::kCloseRequest, 0, 0});
  }
  // The thread is joined before the front end is detached, as the form may still use it while it
  // closes.
  runtime::join_thread(form);
  system.attach(nullptr);
  // Read last, when the engine is gone: the time-out is reported once, with the shortened limit in
  // it, and is followed by the answer to the second command.
  EXPECT_EQ(out.str(), "error: a procedure thread made no progress for 100 ms\nwindow \"Test Form\"\n");
}

// Work longer than the limit is waited for while it shows progress.
TEST(ScriptEngineTest, WorkThatShowsProgressIsWaitedForBeyondTheLimit) {
  runtime::WindowSystem system;
  auto ui = runtime::ScriptedFrontEnd::attach_to(system);
  const int form = runtime::start_thread([&] { testing::run_test_form(system); });
  ASSERT_TRUE(system.wait_all_idle(runtime::ScriptedFrontEnd::kIdleLimit));
  std::ostringstream out;
  {
    ScriptEngine engine(system, *ui, out, nullptr);
    // Long Work sleeps 100 times 20 ms, at least 2000 ms in all and twice this limit, yet its
    // progress bar moves far more often than once in 1000 ms.
    engine.set_idle_limit(std::chrono::milliseconds(1000));
    EXPECT_TRUE(engine.run("press Long Work"));
    // The handler writes "worked" after its last step, so this text proves that the work ran to
    // its end and was not cut short.
    EXPECT_TRUE(engine.run("show TST:FOLDER"));
    system.post_user_event(system.top_window(form), runtime::Event{testing::ev::kCloseRequest, 0, 0});
  }
  runtime::join_thread(form);
  system.attach(nullptr);
  EXPECT_EQ(out.str(), "TST:FOLDER=worked\n");
}

// Keeps the help text in step with the language: a command added to the engine needs its line in
// the help and an entry in this list.
TEST(ScriptEngineTest, HelpNamesEveryCommand) {
  const std::string help = script_help();
  // Entries are searched as exact substrings, arguments included, so rewording "row N" in the help
  // fails here. The last four are forms of output a script's reader meets, not commands.
  for (const char* command : {"menu PATH", "toolbar N", "window", "rows", "row N", "tab TEXT", "set FIELD TEXT",
                              "show FIELD", "check FIELD on|off", "choose FIELD ITEM", "key NAME",
                              "press BUTTON", "answer BUTTON", "folder PATH", "file PATH", "preview print|close",
                              "printer NAME", "status", "language", "wait",
                              "quit", "help \"<page>\"", "message \"<title>\" \"<text>\"", "zone N=<text>", "error: <why>"}) {
    // The entry is added to the failure message, since the loop would otherwise not tell which one
    // is missing.
    EXPECT_NE(help.find(command), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace brenvik::brvscript

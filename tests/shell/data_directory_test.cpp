/*
 * Checks counting directory entries by pattern, making a new directory through its window, and
 * choosing the data directory. The counting is called directly on a temporary folder. The
 * new-directory window runs on a thread of its own while the test types and presses through the
 * scripted front end. The data-directory window is mostly driven by command scripts; the
 * transcript, the stored ini key and the globals then show whether the choice was taken. Where a
 * message box is to be answered, the answer is queued before the press that raises it.
 */
#include "shell/data_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "runtime/settings_file.h"
#include "shell/dir_entries.h"
#include "shell/start_settings.h"
#include "support/program_script.h"

namespace brenvik::shell {
namespace {

namespace fs = std::filesystem;

// Replaces a file that exists, and does not make missing folders.
void touch(const std::string& path, const std::string& contents = "x") { std::ofstream(path) << contents; }

TEST(CountDirEntries, CountsWhatMatchesTheLastNameOnly) {
  testing::TempDir dir;
  const std::string d = dir.path();
  touch(d + "/T4EP150.BQT", "12345");
  touch(d + "/T4EC150.BQT");
  touch(d + "/notes.txt");
  fs::create_directory(d + "/sub.BQT");
  // A folder whose name holds a pattern character, and one that pattern would match.
  fs::create_directory(d + "/a*b");
  fs::create_directory(d + "/axb");
  touch(d + "/a*b/T4EP150.BQT");
  touch(d + "/axb/T4EP150.BQT");
  touch(d + "/axb/T4EC150.BQT");
  struct Case {
    std::string path;
    int attributes;
    // When true, the answer is the file's size in bytes instead of a count: 5 for the contents
    // "12345".
    bool size;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {d + "/T4EP150.BQT", kFilesOnly, false, 1},
      {d + "/T4EP150.BQT", kFilesOnly, true, 5},
      {d + "/*.BQT", kFilesOnly, false, 2},
      {d + "/*.BQT", kWithDirectories, false, 3},
      {d + "/T4E?150.BQT", kFilesOnly, false, 2},
      {d + "/missing.BQT", kFilesOnly, false, 0},
      {d + "/sub.BQT", kFilesOnly, false, 0},
      {d + "/sub.BQT", kWithDirectories, false, 1},
      {d + "/", kWithDirectories, false, 1},
      {d + "/a*b/*.BQT", kFilesOnly, false, 1},
      {d + "/a*b/T4EP150.BQT", kFilesOnly, false, 1},
      {d + "/a?b/T4EP150.BQT", kFilesOnly, false, 0},
      {d + "/nowhere/*", kWithDirectories, false, 0},
      {"", kWithDirectories, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountDirEntries(c.path, c.attributes, c.size), c.expected) << c.path << " " << c.attributes;
  }
}

// CreateNewDir on a thread of its own, answered through its window.
class CreateNewDirTest : public ::testing::Test {
 protected:
  // The globals are shared by the whole process, so they are reset on both sides of a test.
  CreateNewDirTest() { reset_globals(); }
  ~CreateNewDirTest() override { reset_globals(); }

  // Types each text in turn and presses the button that makes the directory. The call returns only
  // once the window has closed, so the last text must be one that is accepted, or `cancel` must be
  // true; otherwise the join would wait for ever.
  std::string run(const std::string& argument, const std::vector<std::string>& typed, bool cancel = false) {
    std::string result;
    {
      fakes::ProcedureThreads threads(system);
      // The lambda writes `result` from the other thread, so it may be read only after the join.
      const int thread = threads.start([&] { result = CreateNewDir(system, argument); });
      const int window = front_end->window_of(thread);
      EXPECT_EQ(front_end->window(window).title, "Directory to Create");
      for (const std::string& text : typed) {
        // Queued first, because a refused text raises a box during the press below. A text that is
        // accepted leaves its answer unused.
        front_end->answer_message_box("", runtime::kButtonOk);
        EXPECT_TRUE(system.set_user_text(window, new_dir_control::kPath, text));
        front_end->accept(window, new_dir_control::kDoIt);
        // Lets the window finish with this text before the next one is typed over it.
        front_end->wait_idle(thread);
      }
      if (cancel) front_end->accept(window, new_dir_control::kCancel);
      runtime::join_thread(thread);
    }
    return result;
  }
  // Titles in the order the boxes were shown.
  std::vector<std::string> box_titles() {
    std::vector<std::string> titles;
    for (const runtime::MessageBoxRequest& box : front_end->message_boxes()) titles.push_back(box.title);
    return titles;
  }

  runtime::WindowSystem system;
  std::shared_ptr<fakes::ScriptedFrontEnd> front_end = fakes::ScriptedFrontEnd::attach_to(system);
  testing::TempDir dir;
};

// Neither "office" nor the folder below it exists at first, so both levels must be made. The
// blanks around the path are dropped, and the answer ends in one slash whether none or two were
// typed.
TEST_F(CreateNewDirTest, MakesEveryLevelOfATwoLevelPathAndAnswersItWithASlash) {
  // A long name is made as typed, never cut.
  const std::string long_name(150, 'n');
  const std::string path = dir.path() + "/office/" + long_name;
  EXPECT_EQ(run("/old/", {"  " + path + "  "}), path + "/");
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(front_end->message_boxes().empty());
  // An existing directory is answered as well, with one slash.
  EXPECT_EQ(run("", {path + "//"}), path + "/");
}

// Six texts are refused in turn: a relative path, a drive path with backslashes, two with pattern
// characters, the root alone and an empty one. Each brings one box and leaves the window open for
// the next, until the seventh is accepted.
TEST_F(CreateNewDirTest, RefusesAPathOfTheWrongFormAndStaysOpen) {
  const std::string good = dir.path() + "/after";
  EXPECT_EQ(run("/x/", {"relative/dir", "C:\\Vask5\\data", dir.path() + "/a?b", dir.path() + "/a*b", "/", "", good}),
            good + "/");
  EXPECT_EQ(box_titles(), std::vector<std::string>(6, "Incorrect format"));
  EXPECT_NE(front_end->message_boxes().front().text.find("/home/office/t4e/data"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() + "/a?b"));
}

// A plain file stands where a folder is needed, so the path has the right form but the system
// refuses it. The window stays open after the box, and the cancel then answers the argument.
TEST_F(CreateNewDirTest, APathItCannotMakeIsToldWithTheSystemsReason) {
  touch(dir.path() + "/file");
  EXPECT_EQ(run("/x/", {dir.path() + "/file/sub"}, true), "/x/");
  ASSERT_EQ(box_titles(), std::vector<std::string>{"Can't create this directory"});
  EXPECT_NE(front_end->message_boxes().front().text.find(std::make_error_code(std::errc::not_a_directory).message()),
            std::string::npos);
}

TEST_F(CreateNewDirTest, CancelAnswersTheArgument) {
  EXPECT_EQ(run("/kept/as/given/", {}, true), "/kept/as/given/");
}

// The data-directory window on the whole program, as brvscript drives it.
class DataPathScript : public testing::ProgramScript {
 protected:
  // The slash at the end is kept because the program stores the directory in that form.
  DataPathScript() {
    target = other.path() + "/";
    start = platform::start_dir();
  }
  // Gives "none" when the key is absent, so a missing entry can't be taken for a path.
  std::string stored() {
    return runtime::get_ini("Initialization", kDataPathKey, "none", sysdir.file("Norve.ini"));
  }
  // The status line shows the directory without its last slash, so one character is cut off; the
  // path must not be empty.
  std::string status_of(const std::string& path) {
    std::string shown = path;
    shown.pop_back();
    return "zone 3=Data Dir = " + shown;
  }

  testing::TempDir other;
  std::string target;
  std::string start;
};

// No keeps the window open and changes nothing. Yes takes the folder: status, ini key and payer
// file path all move to it, and the current payer is dropped, since it belonged to the old
// directory.
TEST_F(DataPathScript, AFolderWithoutThePayerFileIsTakenOnlyAfterYes) {
  // Any payer but 0 would do; it shows that No leaves the payer alone and Yes sets it back to 0.
  dictionary::globals().current_payer = 5;
  const std::string out = run("menu File/Datapath\nfolder " + target +
                              "\npress Select\nshow L:DATADIR\nanswer No\npress OK\nwindow\nstatus\n");
  EXPECT_NE(out.find("L:DATADIR=" + target), std::string::npos) << out;
  EXPECT_NE(out.find("message \"Empty Datapath\" \"Currently there are no data|files in your selected directory. "
                     "|Do you want to use this directory?\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("window \"Data files\""), std::string::npos) << out;
  EXPECT_NE(out.find(status_of(start)), std::string::npos) << out;
  EXPECT_EQ(stored(), start);
  EXPECT_EQ(dictionary::globals().current_payer.load(), 5);

  const std::string yes = run("menu File/Datapath\nfolder " + target + "\npress Select\nanswer Yes\npress OK\nstatus\n");
  EXPECT_NE(yes.find(status_of(target)), std::string::npos) << yes;
  EXPECT_EQ(stored(), target);
  EXPECT_EQ(dictionary::globals().current_payer.load(), 0);
  EXPECT_EQ(dictionary::globals().file_parent.get(), target + "T4EP150.BQT");
}

// The payer file holds a single byte here, so its presence is enough to skip the question.
TEST_F(DataPathScript, AFolderWithThePayerFileIsTakenWithoutAQuestion) {
  touch(target + "T4EP150.BQT");
  const std::string out = run("menu File/Datapath\nfolder " + target + "\npress Select\npress OK\nstatus\n");
  EXPECT_EQ(out.find("message"), std::string::npos) << out;
  EXPECT_NE(out.find(status_of(target)), std::string::npos) << out;
  EXPECT_EQ(stored(), target);
}

// The question is whether to abandon the change, so the answers work the opposite way round from
// the empty-folder question: Yes keeps the old directory and No stores the new one. The second run
// begins from the old directory again because the first gave the change up.
TEST_F(DataPathScript, CancelAfterAChangeAsksAndNoTakesTheChange) {
  touch(target + "T4EP150.BQT");
  const std::string keep = run("menu File/Datapath\nfolder " + target + "\npress Select\nanswer Yes\npress Cancel\nstatus\n");
  EXPECT_NE(keep.find("message \"Datapath confusion\" \"The data directory has been modified.|Do you want this change "
                      "to be abandoned?\""),
            std::string::npos)
      << keep;
  EXPECT_EQ(stored(), start);
  const std::string take = run("menu File/Datapath\nfolder " + target + "\npress Select\nanswer No\npress Cancel\nstatus\n");
  EXPECT_NE(take.find(status_of(target)), std::string::npos) << take;
  EXPECT_EQ(stored(), target);
}

// With No as the default, simply closing the question stores the new directory.
TEST_F(DataPathScript, TheEnglishConfusionQuestionDefaultsToNoAndSoTakesTheChange) {
  touch(target + "T4EP150.BQT");
  // Not answered: the box takes its default button.
  const std::string out = run("menu File/Datapath\nfolder " + target + "\npress Select\npress Cancel\nstatus\n");
  EXPECT_NE(out.find("message \"Datapath confusion\""), std::string::npos) << out;
  EXPECT_EQ(stored(), target);
}

TEST_F(DataPathScript, AnUnchangedCancelAsksNothing) {
  const std::string out = run("menu File/Datapath\npress Cancel\nwindow\n");
  EXPECT_EQ(out.find("message"), std::string::npos) << out;
  EXPECT_NE(out.find("window \"T4E - 2015\""), std::string::npos) << out;
}

// One path is missing and the other names a file with a slash after it. Both must be refused
// before the question about an empty folder, since a Yes there would store a path that can't hold
// data. The window stays open and the stored key is unchanged.
TEST_F(DataPathScript, AFolderThatIsNotThereOrIsAFileIsRefusedBeforeAnything) {
  touch(target + "plain");
  for (const std::string& bad : {target + "missing/", target + "plain/"}) {
    const std::string out = run("menu File/Datapath\nfolder " + bad + "\npress Select\npress OK\nwindow\n");
    EXPECT_NE(out.find("message \"Data Directory Not Usable\""), std::string::npos) << out;
    EXPECT_EQ(out.find("Empty Datapath"), std::string::npos) << out;
    EXPECT_NE(out.find("window \"Data files\""), std::string::npos) << out;
    EXPECT_EQ(stored(), start);
  }
}

// The same steps as in the English test end the other way: the default is Yes here, so the old
// directory stays.
TEST_F(DataPathScript, TheFrenchWindowAsksTheConfusionWithYesPreselected) {
  touch(target + "T4EP150.BQT");
  // No answer given: the box takes its default, which in French abandons the change.
  const std::string out = run("language\nmenu Fichier/Chemin de donn\xC3\xA9" "es\nwindow\nfolder " + target +
                              "\npress S\xC3\xA9lectionner\npress Annuler\nstatus\n");
  // The literal is split after \xA9 because the "e" that follows is a hex digit and would be read
  // as part of the escape.
  EXPECT_NE(out.find("window \"Les donn\xC3\xA9" "es\""), std::string::npos) << out;
  EXPECT_NE(out.find("message \"Trouble de chemin de donn\xC3\xA9" "es\""), std::string::npos) << out;
  EXPECT_EQ(stored(), start);
}

// The folder dialog starts in the folder shown; the process stays where it is.
TEST_F(ProgramFixture, TheFolderDialogStartsInTheDirectoryShownAndTheWorkingDirectoryStays) {
  // Stands in for the program's own entry so that the thread number is noted before the window
  // opens; the test needs it to find the window.
  setup.main.procedures["GetDataPath"] = [this](const ProcedureStart&) {
    log.note({"GetDataPath", runtime::current_thread(), 0});
    GetDataPath(system);
  };
  const fs::path cwd = fs::current_path();
  testing::TempDir data;
  // Written before `start()`, so that the program finds this directory when it comes up.
  write_norve("[Initialization]\nDataPathBRENVIK15=" + data.path() + "/\n");
  start();
  choose(-4);
  const int thread = log.wait_for(1).front().thread;
  const int window = front_end->window_of(thread);
  // An empty answer closes the folder dialog without a choice; only the folder it was asked to
  // start in matters here.
  front_end->answer_folder_dialog(std::nullopt);
  front_end->accept(window, data_path_control::kSelect);
  front_end->wait_idle(thread);
  ASSERT_EQ(front_end->file_dialogs().size(), 1u);
  EXPECT_EQ(front_end->file_dialogs().front().start_folder, data.path() + "/");
  EXPECT_EQ(front_end->file_dialogs().front().kind, runtime::FileDialogKind::folder);
  // A dialog that moved the process to another folder would break relative paths elsewhere, so
  // both the working directory and the noted start directory must be as before.
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_EQ(globals().start_dir.get(), platform::start_dir());
  // Nothing was changed, so Cancel closes the window without a question and the join can return.
  front_end->accept(window, data_path_control::kCancel);
  runtime::join_thread(thread);
}

}  // namespace
}  // namespace brenvik::shell

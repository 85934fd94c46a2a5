/*
 * Runs two modal windows, one to choose the data directory and one to make a new directory. The
 * first keeps two paths, the one it opened with and the one now shown, and the difference between
 * them decides whether OK checks and stores anything and whether Cancel asks. Choosing or creating
 * a directory changes just the shown path; the program's globals and Norve.ini change when OK, or
 * a Cancel answered with No, gets through the checks. The second window hands back a path ending
 * in a slash, so that file names can be appended to it directly.
 */
#include "shell/data_directory.h"

#include <string>

#include "dictionary/program_globals.h"
#include "framework/procedure_names.h"
#include "framework/request_bytes.h"
#include "framework/window_controller.h"
#include "platform/directory_check.h"
#include "platform/system_dirs.h"
#include "runtime/file_dialog.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"
#include "runtime/window_event.h"
#include "shell/dir_entries.h"
#include "shell/start_settings.h"

namespace brenvik::shell {
namespace {

using dictionary::globals;
using framework::HandlerResult;
using runtime::ControlKind;
using runtime::make_control;
namespace dp = data_path_control;
namespace nd = new_dir_control;

constexpr std::uint32_t kBlue = 0x0000FF;
// The file whose presence tells that a directory already holds data. Take writes the same name out
// for file_parent, so the two have to stay equal.
constexpr const char* kPayerFile = "T4EP150.BQT";

// Language 1 is French and every other value counts as English. It is read anew at each call, so a
// window or box takes the language in force when it is built.
bool french() { return globals().language.load() == 1; }

runtime::Control at(runtime::Control c, int x, int y, int w, int h) {
  c.position = {x, y, w, h};
  return c;
}

// An empty path stays empty, since adding the slash would turn it into the root. "/home/data"
// becomes "/home/data/", and "/home/data/" is returned as it is.
std::string with_slash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Returns the button pressed. The callers read it differently: Ok goes on just for Yes, while
// Cancel abandons the change for any answer but No.
unsigned ask(runtime::WindowSystem& system, std::string title, std::string text, unsigned default_button) {
  runtime::MessageBoxRequest box;
  box.title = std::move(title);
  box.text = std::move(text);
  box.icon = runtime::MessageIcon::question;
  box.buttons = runtime::kButtonYes | runtime::kButtonNo;
  box.default_button = default_button;
  box.beep = true;
  return runtime::message_box(system, std::move(box));
}

// For messages that leave nothing to decide: the buttons stay as the request has them by default
// and the answer is dropped.
void tell(runtime::WindowSystem& system, std::string title, std::string text) {
  runtime::MessageBoxRequest box;
  box.title = std::move(title);
  box.text = std::move(text);
  box.icon = runtime::MessageIcon::exclamation;
  box.beep = true;
  runtime::message_box(system, std::move(box));
}

class DataPathWindow final : public framework::WindowController {
 public:
  explicit DataPathWindow(runtime::WindowSystem& system) : WindowController(system, "GetDataPath") {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    directory_ = globals().data_path.get();
    // What Ok and Cancel compare with to see whether the user changed anything. It keeps this
    // value while the window is open.
    at_opening_ = directory_;
    OpenWindow(Spec());
    window().set_text(dp::kDirectory, directory_);
    BindHelp("V4EZezi08.vev", "Datapath.htm");
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    BindHelp("", "");
    return WindowController::TearDown();
  }

  // Select and Create return kDone, so the window stays open with the path they left. Ok and
  // Cancel choose between kDone and kStop themselves. After a cancelled CreateNewDir the same path
  // comes back and Show changes nothing.
  HandlerResult HandleAccepted(const runtime::Event& event) override {
    switch (event.control) {
      case dp::kSelect: Select(); return HandlerResult::kDone;
      case dp::kCreate:
        Show(CreateNewDir(system(), directory_));
        return HandlerResult::kDone;
      case dp::kOk: return Ok();
      case dp::kCancel: return Cancel();
      default: return WindowController::HandleAccepted(event);
    }
  }

 private:
  runtime::WindowSpec Spec() const {
    const bool fr = french();
    runtime::WindowSpec spec;
    // The literal is closed after \xE9 and opened again because a hex escape takes in every hex
    // digit that follows: written in one piece, the "e" of "es" would become part of the escape.
    // The other split texts here have the same reason.
    spec.title = fr ? "Les donn\xE9" "es" : "Data files";
    spec.modal = true;
    std::vector<runtime::Control>& c = spec.controls;
    c.push_back(at(make_control(dp::kPrompt, ControlKind::label,
                                fr ? "se trouvent dans ce r\xE9pertoire" : "are located in this directory"),
                   10, 8, 200, 10));
    // Made without text; SetUp and Show fill it through set_text once the window exists.
    runtime::Control shown = at(make_control(dp::kDirectory, ControlKind::label), 10, 22, 320, 10);
    shown.foreground = kBlue;
    shown.use = "L:DATADIR";
    c.push_back(shown);
    runtime::Control ok = at(make_control(dp::kOk, ControlKind::button, "OK"), 10, 42, 50, 14);
    ok.default_button = true;
    c.push_back(ok);
    c.push_back(at(make_control(dp::kSelect, ControlKind::button, fr ? "&S\xE9lectionner" : "&Select"), 66, 42, 60, 14));
    runtime::Control create = at(make_control(dp::kCreate, ControlKind::button,
                                              fr ? "&Cr\xE9" "er un r\xE9pertoire" : "Create a &Directory"),
                                 132, 42, 90, 14);
    create.tip = "Create a NEW directory";
    create.hidden = true;
    create.disabled = true;
    c.push_back(create);
    runtime::Control cancel = at(make_control(dp::kCancel, ControlKind::button, fr ? "&Annuler" : "Cancel"), 228, 42, 50, 14);
    cancel.escape_button = true;
    c.push_back(cancel);
    return spec;
  }

  // The field and the label change together here. Ok works from the field and does not read the
  // label back, so a path set in just one of them would show one directory and take another.
  void Show(std::string directory) {
    directory_ = std::move(directory);
    window().set_text(dp::kDirectory, directory_);
  }

  // A dialog left without a choice returns no value, and the path shown stays. A chosen folder is
  // not checked here; that waits for Ok, so the user can look around freely.
  void Select() {
    runtime::FileDialogRequest request;
    request.kind = runtime::FileDialogKind::folder;
    request.start_folder = directory_;
    if (std::optional<std::string> chosen = runtime::file_dialog(system(), std::move(request))) {
      Show(with_slash(*chosen));
    }
  }

  // Refused with the reason when the directory cannot hold the tables.
  bool Usable() {
    // An empty error code means usable. Otherwise its message ends the box as the reason, and the
    // focus moves to Select, so the caller has just to keep the window open.
    const std::error_code error = platform::usable_directory(directory_);
    if (!error) return true;
    const bool fr = french();
    tell(system(), fr ? "R\xE9pertoire inutilisable" : "Data Directory Not Usable",
         (fr ? "Le r\xE9pertoire\n" + directory_ + "\nne peut recevoir les fichiers de donn\xE9" "es : "
             : "The directory\n" + directory_ + "\ncannot hold the data files: ") +
             error.message() + ".");
    window().set_focus(dp::kSelect);
    return false;
  }

  // The steps go from refusal to effect: check the directory, ask about missing data, then take
  // it. Both refusals return kDone before any global is touched, so the window stays open with
  // nothing to undo.
  HandlerResult Ok() {
    const bool fr = french();
    // A directory left as it was skips the usability check, but the question about missing data
    // below is still asked for it.
    if (directory_ != at_opening_ && !Usable()) return HandlerResult::kDone;
    // Only files count, so a folder with the payer file's name does not pass for the table. The
    // size is not asked for: a payer file of zero bytes would then give 0 and look missing.
    if (CountDirEntries(directory_ + kPayerFile, kFilesOnly, false) == 0 &&
        ask(system(), fr ? "Chemin de donn\xE9" "es vide" : "Empty Datapath",
            fr ? "Pr\xE9sentement il n'y a pas de fichiers\nde donn\xE9" "es dans le r\xE9pertoire choisi.\n"
                 "Voulez-vous utiliser ce r\xE9pertoire?"
               : "Currently there are no data\nfiles in your selected directory. \nDo you want to use this directory?",
            runtime::kButtonYes) != runtime::kButtonYes) {
      window().set_focus(dp::kSelect);
      return HandlerResult::kDone;
    }
    // Left out when nothing changed, because Take clears the current payer; pressing OK on the
    // same directory keeps the payer chosen.
    if (directory_ != at_opening_) Take();
    // Comes after Take so that the status shows the new directory, and is skipped while the frame
    // has no window.
    if (system().frame().window() != 0) ShowDataDirStatus(system().frame());
    set_response(framework::kRequestCompleted);
    return HandlerResult::kStop;
  }

  // Sets the globals first and writes Norve.ini last. When the write fails, the user is told and
  // the new directory still holds for the session; the globals are not put back.
  void Take() {
    dictionary::ProgramGlobals& g = globals();
    g.data_path.set(directory_);
    // A payer number means nothing in other tables, so number and name are cleared together. Zero
    // is the value the main frame reads as no payer.
    g.current_payer = 0;
    g.current_payer_name.set("");
    // Plain joining relies on the path ending in "/": "/home/office/data/" gives
    // "/home/office/data/T4EP150.BQT".
    g.file_parent.set(directory_ + "T4EP150.BQT");
    g.file_child.set(directory_ + "T4EC150.BQT");
    std::error_code error;
    if (!runtime::put_ini("Initialization", kDataPathKey, directory_, kNorveIni, error)) {
      const bool fr = french();
      tell(system(), fr ? "Choix non sauvegard\xE9s" : "Choices Not Saved",
           (fr ? "Le r\xE9pertoire de donn\xE9" "es vaut pour cette session mais n'a pu \xEAtre inscrit dans Norve.ini : "
               : "The data directory holds for this session but could not be written to Norve.ini: ") +
               error.message() + ".");
    }
  }

  // An unchanged path closes at once. Otherwise Yes abandons the change, which needs no undoing
  // because the globals still hold the old path. Opened on "/a/" with "/b/" chosen, No goes on to
  // take "/b/".
  HandlerResult Cancel() {
    if (directory_ == at_opening_) {
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    const bool fr = french();
    // English asks with No preselected, French with Yes.
    const unsigned answer =
        ask(system(), fr ? "Trouble de chemin de donn\xE9" "es" : "Datapath confusion",
            fr ? "Le r\xE9pertoire de donn\xE9" "es a \xE9t\xE9 modifi\xE9.\nVoulez-vous d\xE9laisser cette modification?"
               : "The data directory has been modified.\nDo you want this change to be abandoned?",
            fr ? runtime::kButtonYes : runtime::kButtonNo);
    // Ok runs its full checks here, so answering No can also lead back to the open window when the
    // directory is refused.
    if (answer == runtime::kButtonNo) return Ok();
    set_response(framework::kRequestCancelled);
    return HandlerResult::kStop;
  }

  // The path shown, and the one Ok would take.
  std::string directory_;
  std::string at_opening_;
};

// Absolute, with no pattern character, and more than the root.
bool well_formed(const std::string& path) {
  // "data" fails for want of the leading slash and "/" for its length. Pattern characters are
  // refused because CountDirEntries, which DoIt calls on the path, would read them in the last
  // name as a pattern.
  return path.size() >= 2 && path.front() == '/' && path.find_first_of("?*") == std::string::npos;
}

// Cuts the end first, so a text of blanks alone is already empty when the front is looked at.
// Blanks inside stay: "  /home/a b " gives "/home/a b".
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  std::size_t from = 0;
  while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
  return text.substr(from);
}

// The result starts as the path given and changes to another just before DoIt closes the window,
// so every other way out hands the given path back.
class NewDirWindow final : public framework::WindowController {
 public:
  NewDirWindow(runtime::WindowSystem& system, std::string path)
      : WindowController(system, "CreateNewDir"), argument_(std::move(path)), result_(argument_) {}

  const std::string& result() const { return result_; }

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    const bool fr = french();
    runtime::WindowSpec spec;
    spec.title = fr ? "R\xE9pertoire \xE0 cr\xE9" "er" : "Directory to Create";
    spec.modal = true;
    runtime::Control entry = at(make_control(nd::kPath, ControlKind::entry, argument_), 10, 10, 300, 12);
    entry.use = "L:PATHNEW";
    spec.controls.push_back(entry);
    runtime::Control doit = at(make_control(nd::kDoIt, ControlKind::button, fr ? "&Ex\xE9" "cuter" : "&Do it"), 10, 30, 50, 14);
    doit.default_button = true;
    spec.controls.push_back(doit);
    runtime::Control cancel = at(make_control(nd::kCancel, ControlKind::button, fr ? "&Annuler" : "Cancel"), 66, 30, 50, 14);
    cancel.escape_button = true;
    spec.controls.push_back(cancel);
    OpenWindow(std::move(spec));
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == nd::kCancel) {
      result_ = argument_;
      return HandlerResult::kStop;
    }
    if (event.control == nd::kDoIt) return DoIt();
    return WindowController::HandleAccepted(event);
  }

 private:
  // Each failure shows its reason, puts the focus back in the entry and returns kDone, so the user
  // can correct the text already typed.
  HandlerResult DoIt() {
    const bool fr = french();
    std::string path = trimmed(window().control(nd::kPath).text);
    if (!well_formed(path)) {
      tell(system(), fr ? "Format erron\xE9" : "Incorrect format",
           fr ? "Voici le format juste :\n\nBarre oblique + R\xE9pertoires s\xE9par\xE9s par des barres obliques\n\n"
                "Exemple :  /home/bureau/t4e/donn\xE9" "es"
              : "The correct format is:\n\nSlash + Directories separated by slashes\n\n"
                "Example:  /home/office/t4e/data");
      window().set_focus(nd::kPath);
      return HandlerResult::kDone;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Every missing level is made; what it could not make is told with the reason.
    std::error_code error = platform::create_directories(path, 0770);
    // Creation without an error is not enough: the path must also be found afterwards. A count of
    // 0 is turned into an error, so that it goes through the same box as a failed creation.
    if (!error && CountDirEntries(path, kWithDirectories, false) == 0) {
      error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
      tell(system(), fr ? "Impossible de cr\xE9" "er ce r\xE9pertoire" : "Can't create this directory",
           (fr ? "Le logiciel ne peut cr\xE9" "er le r\xE9pertoire demand\xE9.\nEssayez soit de cr\xE9" "er un autre "
                 "r\xE9pertoire soit de le cr\xE9" "er\ndans le gestionnaire de fichiers et ensuite le s\xE9lectionner.\n\n"
               : "The program is unable to create the requested\ndirectory. Either try to create a different "
                 "directory\nor create it in the file manager and then select it.\n\n") +
               error.message() + ".");
      window().set_focus(nd::kPath);
      return HandlerResult::kDone;
    }
    result_ = with_slash(path);
    return HandlerResult::kStop;
  }

  // Must stay declared before result_, which the constructor copies from it: members are
  // initialised in the order of declaration.
  const std::string argument_;
  std::string result_;
};

}  // namespace

void GetDataPath(runtime::WindowSystem& system) {
  DataPathWindow window(system);
  window.Run();
}

// The result is read after Run has ended and is copied into the return value before the window
// object goes.
std::string CreateNewDir(runtime::WindowSystem& system, const std::string& path) {
  NewDirWindow window(system, path);
  window.Run();
  return window.result();
}

}  // namespace brenvik::shell

/*
 * Turns a line of text into calls on a driver's interface object or on the shared dialog
 * functions, and the outcome into text. The "answer" command only queues replies; they are used
 * when a later command makes the driver call back into ScriptDialogs for a dialog. Replies are
 * taken oldest first, files and picks from separate queues, and one that is not used stays queued
 * for a later command. ScriptDialogs also notes what it was asked to show, and an import puts that
 * note ahead of its own result.
 */
#include "devtool/devtool_player.h"

#include <sstream>

#include "drivers/base/file_description.h"
#include "runtime/error_texts.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::devtool {
namespace {

std::string error_line(int code) { return "err " + std::to_string(code) + " " + runtime::error_text_for(code); }

// Reads on from where the command word ended, so an argument may contain blanks: "import  my file"
// gives "my file". Only leading spaces are dropped, trailing ones stay. With nothing but spaces
// left the result is empty, which import takes as no name given.
std::string rest_of(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  const std::size_t first = rest.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : rest.substr(first);
}

}  // namespace

// The request is noted before the queue is looked at, so a cancelled dialog shows up in the
// transcript too.
drivers::FileDialogAnswer ScriptDialogs::file_dialog(const drivers::FileDialogRequest& request) {
  shown = "file dialog \"" + request.title + "\" filter \"" + request.filter + "\"";
  if (files_.empty()) return {};
  drivers::FileDialogAnswer answer = files_.front();
  files_.pop_front();
  return answer;
}

// Returns nothing: the outcome is left in the list itself, which is driven by the same choose and
// key calls whichever entry is wanted.
void ScriptDialogs::pick(drivers::PickList& list) {
  shown = "pick list \"" + list.title() + "\":";
  for (const std::string& entry : list.entries()) shown += " " + entry;
  // An empty queue and a queued 0 both end in cancel, but only the queued 0 is removed.
  const int entry = picks_.empty() ? 0 : picks_.front();
  if (!picks_.empty()) picks_.pop_front();
  if (entry <= 0) {
    list.key(drivers::kPickCancel);
    return;
  }
  // Scripts count entries from 1 and the list from 0, so "answer pick 2" chooses index 1. The
  // choice has to be made before the accept key ends the list.
  list.choose(static_cast<std::size_t>(entry - 1));
  list.key(drivers::kPickAccept);
}

void ScriptDialogs::warning(const std::string& title, const std::string& text) {
  shown = "warning \"" + title + "\": " + text;
}

void ScriptDialogs::answer_file(std::string file, std::string owner) {
  // Result 0 marks the dialog as accepted; the last member, the driver string, stays empty.
  files_.push_back({0, std::move(file), std::move(owner), {}});
}

void ScriptDialogs::answer_pick(int entry) { picks_.push_back(entry); }

// Runs the import on a temporary control block that has no declaration of its own; the driver
// fills the description instead, and this is then printed.
std::string Player::import(std::string_view name) {
  runtime::FileControlBlock file;
  std::string file_name(name);
  if (!file_name.empty()) {
    // The block keeps a bare pointer, so file_name has to live until file_destroy is done. For an
    // empty name the fields stay unset, and the driver asks for the file.
    file.file_name = file_name.c_str();
    file.file_name_length = runtime::kZeroTerminated;
  }
  file.driver_entry = entry_;
  drivers::FileDescription description;
  file.dictionary_file = &description;
  // Other commands can leave dialog text here without printing it, so it is dropped before the
  // import adds its own.
  if (scripted_ != nullptr) scripted_->shown.clear();
  const int rc = interface_.import_file(file);
  // The description is a local of this call, so the block lets go of it before being destroyed.
  file.dictionary_file = nullptr;
  runtime::file_destroy(file);
  std::string out;
  // Comes before the error check, so a failed import still tells which dialog led to it.
  if (scripted_ != nullptr && !scripted_->shown.empty()) out += scripted_->shown + "\n";
  if (rc != 0) return out + error_line(rc);
  out += "ok " + std::to_string(description.fields.size()) + " fields, " + std::to_string(description.memos.size()) +
         " memos, " + std::to_string(description.keys.size()) + " keys";
  out += "\nfile " + description.file_name + ((file.attributes & runtime::kFileCreate) != 0 ? " create" : "");
  for (std::size_t i = 0; i < description.fields.size(); ++i) {
    const drivers::FieldDescription& f = description.fields[i];
    out += "\nfield " + std::to_string(i + 1) + " " + f.label + " type " + std::to_string(static_cast<int>(f.type)) +
           " size " + std::to_string(f.size);
    // Attributes that are zero or empty are left out: a plain field ends after its size, while one
    // with 2 places goes on with " places 2".
    if (f.places != 0) out += " places " + std::to_string(f.places);
    if (f.dimension != 0) out += " dim " + std::to_string(f.dimension);
    if (!f.picture.empty()) out += " picture " + f.picture;
    if (f.over != 0) out += " over " + std::to_string(f.over);
    if (f.members != 0) out += " members " + std::to_string(f.members);
  }
  for (const drivers::MemoDescription& m : description.memos)
    out += "\nmemo " + m.label + (m.blob ? " blob" : " size " + std::to_string(m.size)) + (m.binary ? " binary" : "");
  for (const drivers::KeyDescription& k : description.keys) {
    out += "\nkey " + k.label + " state " + std::to_string(k.state) + " components";
    // The two vectors run in parallel: components 1 and 3 with ascending true and false print as "
    // +1 -3".
    for (std::size_t i = 0; i < k.components.size(); ++i)
      out += " " + std::string(k.ascending[i] ? "+" : "-") + std::to_string(k.components[i]);
  }
  return out;
}

std::string Player::run_line(std::string_view line) {
  std::istringstream words{std::string(line)};
  std::string command;
  words >> command;
  if (command.empty() || command[0] == '#') return {};
  if (command == "interface") {
    std::string out = "ok kind1 " + std::to_string(interface_.is_kind(1)) + " kind2 " +
                      std::to_string(interface_.is_kind(2)) + " kind3 " + std::to_string(interface_.is_kind(3));
    out += " usage " + std::to_string(interface_.usage()) + " mask " + interface_.file_mask() + " type " +
           interface_.file_type_name();
    return out;
  }
  if (command == "answer") {
    if (scripted_ == nullptr) return "err answers are for the script without windows";
    std::string kind;
    words >> kind;
    if (kind == "file") {
      std::string path, owner;
      // Both words end at a blank, so a path given here cannot contain one. A missing owner stays
      // empty.
      words >> path >> owner;
      scripted_->answer_file(path, owner);
      return "ok";
    }
    if (kind == "pick") {
      std::string entry;
      words >> entry;
      // Text that does not start with a number gives 0 from atoi, and so cancels just as "cancel"
      // does.
      scripted_->answer_pick(entry == "cancel" ? 0 : std::atoi(entry.c_str()));
      return "ok";
    }
    return "err answer file PATH [OWNER] | answer pick N|cancel";
  }
  if (command == "import") return import(rest_of(words));
  if (command == "pick") {
    const drivers::PickAnswer answer = drivers::drv_pick_from_list(rest_of(words), "Pick", "&Entry");
    return answer.result == 0 ? "ok " + answer.text : "err " + std::to_string(answer.result);
  }
  if (command == "options" || command == "file") {
    drivers::FileDialogRequest request;
    request.title = rest_of(words);
    request.flags = command == "options" ? drivers::file_dialog_flag::kAskOwner | drivers::file_dialog_flag::kAskDriverString
                                         : drivers::file_dialog_flag::kOpenDialog;
    // The filter pairs a caption with its mask, split by '|': a type name "Text" with mask "*.txt"
    // gives "Text (*.txt)|*.txt".
    request.filter = interface_.file_type_name() + " (" + interface_.file_mask() + ")|" + interface_.file_mask();
    request.builder = &interface_.driver_class();
    const drivers::FileDialogAnswer answer = drivers::drv_file_dialog(request);
    if (answer.result != 0) return "err " + std::to_string(answer.result);
    // The owner is a password: its length is told, never its text.
    return "ok " + answer.file + " owner " + std::to_string(answer.owner.size()) + " characters driver string " +
           answer.driver_string;
  }
  if (command == "builder" || command == "encryption") {
    // Passed on as a variable because the builder may change it; the string printed is the one it
    // leaves behind.
    std::string driver_string = rest_of(words);
    const int answer = interface_.builder_window(driver_string, command == "encryption");
    return "ok " + std::to_string(answer) + " " + driver_string;
  }
  return "err unknown command " + command;
}

}  // namespace brenvik::devtool

#include "drivers/base/dev_windows.h"

#include "drivers/base/driver_interface.h"
#include "drivers/base/file_open_dialog.h"

#include "runtime/key_codes.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"

namespace brenvik::drivers {
namespace {

namespace ev = runtime::window_event;
using runtime::Control;
using runtime::ControlKind;

Control control(int number, ControlKind kind, std::string text, runtime::ControlPosition at) {
  Control c;
  c.number = number;
  c.kind = kind;
  c.text = std::move(text);
  c.position = at;
  return c;
}

Control button(int number, std::string text, runtime::ControlPosition at, bool is_default, bool is_escape) {
  Control c = control(number, ControlKind::button, std::move(text), at);
  c.default_button = is_default;
  c.escape_button = is_escape;
  return c;
}

}  // namespace

void WindowDevDialogs::pick(PickList& list) {
  namespace w = pick_window;
  runtime::WindowSpec spec;
  spec.title = list.title();
  spec.modal = true;
  spec.size = {180, 120};
  spec.controls.push_back(control(w::kPrompt, ControlKind::label, list.prompt(), {6, 6, 168, 10}));
  Control items = control(w::kList, ControlKind::list, "", {6, 18, 168, 74});
  items.items = list.entries();
  items.selection = list.entries().empty() ? 0 : 1;
  spec.controls.push_back(items);
  spec.controls.push_back(button(w::kOk, "OK", {70, 98, 50, 14}, true, false));
  spec.controls.push_back(button(w::kCancel, "Cancel", {124, 98, 50, 14}, false, true));
  runtime::WindowLoop loop(system_, system_.open_window(std::move(spec)));
  const auto choose_from_window = [&] {
    const int selected = loop.window().control(w::kList).selection;
    if (selected > 0) list.choose(static_cast<std::size_t>(selected - 1));
  };
  loop.window().alert(runtime::key::kEnter);
  loop.window().alert(runtime::key::kEscape);
  loop.on(ev::kAlertKey, [&](const runtime::Event& e) {
    choose_from_window();
    list.key(e.data == runtime::key::kEnter ? kPickAccept : kPickCancel);
    return runtime::Handled::kClose;
  });
  loop.on_accepted(w::kList, [&] {
    choose_from_window();
    list.key(kPickAccept);
    loop.close();
  });
  loop.on_accepted(w::kOk, [&] {
    choose_from_window();
    list.key(kPickAccept);
    loop.close();
  });
  loop.on_accepted(w::kCancel, [&] {
    list.key(kPickCancel);
    loop.close();
  });
  loop.on(ev::kCloseRequest, [&](const runtime::Event&) {
    if (!list.ended()) list.key(kPickCancel);
    return runtime::Handled::kContinue;
  });
  loop.run();
  if (!list.ended()) list.key(kPickCancel);
}

FileDialogAnswer WindowDevDialogs::file_dialog(const FileDialogRequest& request) {
  namespace w = options_window;
  const bool ask_owner = (request.flags & file_dialog_flag::kAskOwner) != 0;
  const bool ask_string = (request.flags & file_dialog_flag::kAskDriverString) != 0;
  if ((request.flags & file_dialog_flag::kOpenDialog) != 0 || (!ask_owner && !ask_string))
    return show_file_open_dialog(system_, request.title, request.filter, request.file);
  runtime::WindowSpec spec;
  spec.title = request.title;
  spec.modal = true;
  const int shorter = (ask_owner ? 0 : 19) + (ask_string ? 0 : 19);
  spec.size = {220, 86 - shorter};
  int y = 6;
  const auto row = [&](int label, int entry, const char* caption, std::string text, bool shown) {
    Control l = control(label, ControlKind::label, caption, {6, y + 2, 60, 10});
    Control e = control(entry, ControlKind::entry, std::move(text), {70, y, 144, 12});
    l.hidden = e.hidden = !shown;
    spec.controls.push_back(l);
    spec.controls.push_back(e);
    if (shown) y += 19;
  };
  row(w::kFileLabel, w::kFile, "&File:", request.file, true);
  spec.controls.back().position.width -= 22;  // room for the file button beside it
  spec.controls.push_back(button(w::kFileButton, "...", {196, 6, 18, 12}, false, false));
  row(w::kOwnerLabel, w::kOwner, "&Owner:", "", ask_owner);
  spec.controls.back().password = true;  // the owner is the file's password
  row(w::kStringLabel, w::kString, "&Driver string:", "", ask_string);
  if (ask_string && request.builder != nullptr) {
    const runtime::ControlPosition field = spec.controls.back().position;
    spec.controls.back().position.width -= 22;  // room for the builder button beside it
    spec.controls.push_back(button(w::kStringButton, "...", {196, field.y, 18, 12}, false, false));
  }
  spec.controls.push_back(button(w::kOk, "OK", {110, y + 4, 50, 14}, true, false));
  spec.controls.push_back(button(w::kCancel, "Cancel", {164, y + 4, 50, 14}, false, true));
  runtime::WindowLoop loop(system_, system_.open_window(std::move(spec)));
  FileDialogAnswer answer;
  const auto accept = [&] {
    answer.result = 0;
    answer.file = loop.window().control(w::kFile).text;
    answer.owner = ask_owner ? loop.window().control(w::kOwner).text : std::string();
    answer.driver_string = ask_string ? loop.window().control(w::kString).text : std::string();
    loop.close();
  };
  // A field is completed (its text reaches the window) as the focus leaves
  // it, so only OK ends the dialog with the texts; Escape cancels.
  loop.window().alert(runtime::key::kEscape);
  loop.on(ev::kAlertKey, [&](const runtime::Event&) { return runtime::Handled::kClose; });
  // The file button: the file dialog in the folder of the file named now.
  loop.on_accepted(w::kFileButton, [&] {
    const FileDialogAnswer chosen =
        show_file_open_dialog(system_, request.title, request.filter, loop.window().control(w::kFile).text);
    if (chosen.result == 0) loop.window().set_text(w::kFile, chosen.file);
  });
  // The driver-string button: the driver's builder over the string shown now;
  // Cancel in the builder leaves the field as it was.
  loop.on_accepted(w::kStringButton, [&] {
    std::string driver_string = loop.window().control(w::kString).text;
    if (request.builder->builder_window(driver_string, false) == 1) loop.window().set_text(w::kString, driver_string);
  });
  loop.on_accepted(w::kOk, accept);
  loop.on_accepted(w::kCancel, [&] { loop.close(); });
  loop.run();
  return answer;
}

}  // namespace brenvik::drivers

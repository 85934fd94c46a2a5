/*
 * Builds the warning box in French or English and shows it through the window system when there is
 * one, otherwise through the error reporter's Show, which needs no message number.
 */
#include "framework/choices_not_saved.h"

#include "framework/error_reporter.h"
#include "platform/path_text.h"
#include "runtime/message_box.h"

namespace brenvik::framework {

void tell_choices_not_saved(runtime::WindowSystem* system, const std::string& settings_path,
                            const std::error_code& error, bool french) {
  // The path as the system gives it, shown in the program's own text.
  const std::string shown = platform::path_text(settings_path);
  runtime::MessageBoxRequest box;
  box.icon = runtime::MessageIcon::exclamation;
  if (french) {
    box.title = "Choix non enregistr\xE9s";
    // The literal is split after \xE9 because a hex escape takes every hex digit that follows, and
    // the "c" of "crits" is one.
    box.text = "Les choix n'ont pas pu \xEAtre \xE9" "crits dans " + shown + ".\n" + error.message();
  } else {
    box.title = "Choices Not Saved";
    box.text = "The choices could not be written to " + shown + ".\n" + error.message();
  }
  if (system != nullptr) {
    runtime::message_box(*system, std::move(box));
  } else {
    error_reporter().Show(std::move(box));
  }
}

}  // namespace brenvik::framework

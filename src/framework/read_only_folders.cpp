/*
 * Keeps one process-wide set of the folders already told, and words the notices in the reporter's
 * message language. FirstTimeReadOnly only records and answers; showing the notice after a true
 * answer is left to its caller.
 */
#include "framework/read_only_folders.h"

#include <mutex>
#include <set>

#include "runtime/message_box.h"

namespace brenvik::framework {
namespace {

struct Told {
  std::mutex mutex;
  std::set<std::string> folders;
};

// Built at the first call and shared by every thread, so the functions below lock its mutex before
// they touch the set.
Told& told() {
  static Told t;
  return t;
}

void show(ErrorReporter& reporter, std::string title, std::string text) {
  runtime::MessageBoxRequest box;
  box.title = std::move(title);
  box.text = std::move(text);
  box.icon = runtime::MessageIcon::exclamation;
  reporter.Show(std::move(box));
}

}  // namespace

bool FirstTimeReadOnly(const std::string& folder) {
  std::lock_guard lock(told().mutex);
  // The insert is the test and the record in one step: of two threads offering the same folder,
  // one gets true. Folders are compared as exact strings.
  return told().folders.insert(folder).second;
}

void ForgetReadOnlyFolders() {
  std::lock_guard lock(told().mutex);
  told().folders.clear();
}

void TellFolderReadOnly(ErrorReporter& reporter, const std::string& folder) {
  if (reporter.MessageLanguage() == Language::french)
    show(reporter, "Acc\xE8s refus\xE9",
         "Le dossier " + folder + " ne peut pas \xEAtre modifi\xE9 : ses fichiers sont ouverts en lecture seule.\n"
         "Rien ne peut y \xEAtre ajout\xE9, chang\xE9 ni supprim\xE9.");
  else
    show(reporter, "Access Denied",
         "The folder " + folder + " cannot be written: its files are opened read-only.\n"
         "Nothing can be added, changed or deleted there.");
}

void TellCannotAdd(ErrorReporter& reporter, const std::string& folder) {
  if (reporter.MessageLanguage() == Language::french)
    show(reporter, "Acc\xE8s refus\xE9",
         "Rien ne peut \xEAtre ajout\xE9 : le dossier " + folder + " ne peut pas \xEAtre modifi\xE9.");
  else
    show(reporter, "Access Denied", "Nothing can be added: the folder " + folder + " cannot be written.");
}

}  // namespace brenvik::framework

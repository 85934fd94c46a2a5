/*
 * Checks a target and passes it to the platform's opener, reporting a refusal or failure in a
 * message box in the user's language. The two entry points apply different checks, an address
 * prefix for ShellOpen and an existing regular file for ShellOpenFile, and share the hand-over
 * that turns the opener's code into true or false.
 */
#include "framework/shell_open.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "framework/error_reporter.h"
#include "platform/shell_open.h"

namespace brenvik::framework {
namespace {

constexpr std::size_t kLongestText = 255;

// Only the text is folded to lower case, so the prefix must be given in lower case: HTTPS: matches
// https:.
bool starts_without_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

void say(std::string_view english, std::string_view french, std::string_view text) {
  const bool in_french = error_reporter().MessageLanguage() == Language::french;
  runtime::MessageBoxRequest box;
  box.title = in_french ? "Ouverture impossible" : "Cannot Open";
  // A text of 81 characters shows its first 80 and three dots; one of 80 is shown whole.
  box.text = std::string(in_french ? french : english) + "\n" + std::string(text.substr(0, 80));
  if (text.size() > 80) box.text += "...";
  box.icon = runtime::MessageIcon::exclamation;
  box.beep = true;
  error_reporter().Show(std::move(box));
}

bool hand_over(const std::string& target) {
  const int rc = platform::shell_opener().open(target);
  if (rc == 0) return true;
  say("The desktop could not open this (error " + std::to_string(rc) + "):",
      "Le bureau n'a pas pu ouvrir ceci (erreur " + std::to_string(rc) + ") :", target);
  return false;
}

}  // namespace

bool ShellOpen(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Measured after the blanks are gone, so 255 characters plus trailing padding still pass.
  if (text.size() > kLongestText) {
    say("This address is longer than 255 characters:", "Cette adresse d\xE9passe 255 caract\xE8res :", text);
    return false;
  }
  if (!starts_without_case(text, "https:") && !starts_without_case(text, "http:") &&
      !starts_without_case(text, "mailto:")) {
    say("Only web and mail addresses are opened:", "Seules les adresses web et courriel sont ouvertes :", text);
    return false;
  }
  return hand_over(std::string(text));
}

bool ShellOpenFile(std::string_view path) {
  struct stat st {};
  const std::string name(path);
  // stat follows symbolic links, so a link to a regular file passes; a directory does not.
  if (name.empty() || name.front() != '/' || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    say("There is no such file:", "Ce fichier n'existe pas :", path);
    return false;
  }
  return hand_over(name);
}

}  // namespace brenvik::framework

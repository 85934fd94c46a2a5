/*
 * Both functions fill a help request and hand it to the runtime. The interface language is read at
 * each call, so a language switch made while the program runs takes effect with the next help
 * shown.
 */
#include "framework/help_link.h"

#include "framework/interface_language.h"

namespace brenvik::framework {
void ShowHelpPage(runtime::WindowSystem& system, const std::string& file, const std::string& page) {
  if (page.empty()) return ShowHelp(system, file, runtime::HelpKind::contents);
  runtime::HelpRequest request;
  request.kind = runtime::HelpKind::page;
  request.file = file;
  request.page = page;
  request.french = InterfaceInFrench();
  runtime::show_help(system, std::move(request));
}

void ShowHelp(runtime::WindowSystem& system, const std::string& file, runtime::HelpKind kind) {
  runtime::HelpRequest request;
  request.kind = kind;
  request.file = file;
  request.french = InterfaceInFrench();
  runtime::show_help(system, std::move(request));
}

}  // namespace brenvik::framework

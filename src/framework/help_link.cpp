#include "framework/help_link.h"

namespace brenvik::framework {
namespace {
std::atomic<bool> help_in_french{false};
}  // namespace

void SetHelpInFrench(bool french) { help_in_french = french; }
bool HelpInFrench() { return help_in_french.load(); }

void ShowHelpPage(runtime::WindowSystem& system, const std::string& file, const std::string& page) {
  if (page.empty()) return ShowHelp(system, file, runtime::HelpKind::contents);
  runtime::HelpRequest request;
  request.kind = runtime::HelpKind::page;
  request.file = file;
  request.page = page;
  request.french = HelpInFrench();
  runtime::show_help(system, std::move(request));
}

void ShowHelp(runtime::WindowSystem& system, const std::string& file, runtime::HelpKind kind) {
  runtime::HelpRequest request;
  request.kind = kind;
  request.file = file;
  request.french = HelpInFrench();
  runtime::show_help(system, std::move(request));
}

}  // namespace brenvik::framework

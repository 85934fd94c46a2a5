#pragma once
// Help: a request of the window model that the front end answers by showing
// the help viewer (the Qt front end: a help window of its own; the scripted
// one: a record). The asking thread does not wait: the viewer stays beside
// the program's windows. Pages are named as the windows bind them
// ("Overview.htm"); the viewer shows them in the language asked.

#include <string>

namespace brenvik::runtime {

class WindowSystem;

enum class HelpKind {
  page,      // the page named
  contents,  // the table of contents
  index,     // the index of the pages' titles (with an empty keyword)
  search,    // the search over the pages' words
};

struct HelpRequest {
  HelpKind kind = HelpKind::page;
  std::string file;  // the help file the window is bound to
  std::string page;  // for HelpKind::page
  bool french = false;
  int thread = 0;  // filled in by show_help: the asking thread
  friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

// Hands the request to the attached front end; nothing without one.
void show_help(WindowSystem& system, HelpRequest request);

}  // namespace brenvik::runtime

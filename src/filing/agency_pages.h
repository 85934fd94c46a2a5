#pragma once
// The agency's pages in the user's browser: InternetGateways (the internet
// filing upload page, from the Internet menu) and GovtGuides (the page on
// electronic filing, from the Help menu). Each window shows one line as a
// link and Close; a click on the link opens the page through ShellOpen,
// always over https, in the interface's language.

#include <string>

#include "runtime/window_system.h"

namespace brenvik::filing {

// The agency's web hosts (the paths are the agency's own).
inline constexpr const char* kUploadHost = "https://apps.cra-arc.gc.ca";
inline constexpr const char* kGuidesHost = "https://www.cra-arc.gc.ca";

// The addresses, English (`french` false) or French.
std::string internet_gateway_address(bool french);
std::string government_guides_address(bool french);

// Each runs its window on the calling thread until Close.
void InternetGateways(runtime::WindowSystem& system);
void GovtGuides(runtime::WindowSystem& system);

}  // namespace brenvik::filing

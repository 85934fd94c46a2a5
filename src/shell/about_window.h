#pragma once
// AboutWindow (Help > About): the version, the maker's contact block (or the
// reseller's, when [Global] "Quil" is set) with its web and mail links, and
// the legal notice behind "Legal".

#include "runtime/window_system.h"

namespace brenvik::shell {

namespace about_control {
inline constexpr int kVersion = 1;
inline constexpr int kClose = 2;
inline constexpr int kLegal = 3;
inline constexpr int kLine1 = 4;
inline constexpr int kCompany = 5;
inline constexpr int kAddress1 = 6;
inline constexpr int kAddress2 = 7;
inline constexpr int kLine2 = 8;
inline constexpr int kTelLabel = 9;
inline constexpr int kFaxLabel = 10;
inline constexpr int kTelephone = 11;
inline constexpr int kFax = 12;
inline constexpr int kEmailLabel = 13;
inline constexpr int kEmail = 14;
inline constexpr int kWebsite = 15;
inline constexpr int kWebsiteLabel = 16;
inline constexpr int kWebRegion = 100;
inline constexpr int kMailRegion = 101;
}  // namespace about_control

void AboutWindow(runtime::WindowSystem& system);

}  // namespace brenvik::shell

#pragma once
// SplashStart: the window with the program's name that the frame shows as it
// opens, on a thread of its own. It closes after 5 seconds, at a mouse click
// on it, or when the frame asks (the user's first menu command); as it
// closes, an empty Users table makes it ask the frame for the operator
// browse, so that the office enters its first operator.

#include "runtime/window_system.h"

namespace brenvik::shell {

namespace splash_control {
inline constexpr int kPanel = 1;
inline constexpr int kProduct = 3;
inline constexpr int kNotice = 5;
}  // namespace splash_control

inline constexpr int kSplashHundredths = 500;

// The data of the accepted event with which the splash asks the frame for
// the operator browse (the frame starts it as the menu item does, and does
// not take it for the user's first command).
inline constexpr int kFromSplash = 0x5350;

void SplashStart(runtime::WindowSystem& system);

}  // namespace brenvik::shell

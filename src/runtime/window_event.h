#pragma once
// The meanings the window model gives to Event::code. Field events name a
// control in Event::control; window events have control 0. Event::data
// carries the key code of an alert key and nothing for the others.

namespace brenvik::runtime::window_event {

// Field events.
inline constexpr int kAccepted = 1;      // a button pressed, an entry completed
inline constexpr int kNewSelection = 2;  // a list's selection moved
inline constexpr int kSelected = 3;      // a control got the focus
inline constexpr int kMouseIn = 4;       // the pointer entered a region control
inline constexpr int kMouseOut = 5;      // ... and left it

// Window events.
inline constexpr int kOpenWindow = 0x101;    // the first event of every window loop
inline constexpr int kCloseRequest = 0x102;  // asked to close; a handler may refuse
inline constexpr int kCloseWindow = 0x103;   // closing for good: the last event
inline constexpr int kAlertKey = 0x104;      // an alerted key, its code in data
inline constexpr int kTimer = 0x105;         // the window's timer period passed

inline constexpr bool is_field_event(int code) { return code >= kAccepted && code <= kMouseOut; }

}  // namespace brenvik::runtime::window_event

#pragma once
// The meanings the window model gives to Event::code. Field events name a
// control in Event::control; window events have control 0, except an alert
// key, which names the control that had the focus (0 for none). Event::data
// carries a key code (key_codes.h): of an alert key; of the key or click that
// caused a field event when there was one (Enter or a double click on a
// list, a keystroke in an entry that reports each one); the thumb position
// (0 to 100) of a scroll drag; 0 otherwise.
//
// The user's work on a list: a click or a key that moves the highlight
// within the rows it holds is a new selection; a move beyond them (always,
// for a paged list) is one of the scroll events; Enter or a double click on
// a row is accepted. Choosing a tab is a new selection of its sheet. Each
// keystroke of an entry that asks for them is a new selection with the key
// in data, the entry's text and cursor already set.

namespace brenvik::runtime::window_event {

// Field events.
inline constexpr int kAccepted = 1;      // a button pressed, an entry completed
inline constexpr int kNewSelection = 2;  // a list's selection moved, a tab chosen, a keystroke
inline constexpr int kSelected = 3;      // a control got the focus
inline constexpr int kMouseIn = 4;       // the pointer entered a region control
inline constexpr int kMouseOut = 5;      // ... and left it
inline constexpr int kScrollUp = 6;      // a list: one row up beyond the first in view
inline constexpr int kScrollDown = 7;    // ... one row down beyond the last in view
inline constexpr int kPageUp = 8;
inline constexpr int kPageDown = 9;
inline constexpr int kScrollTop = 10;    // to the first row of all
inline constexpr int kScrollBottom = 11; // to the last row of all
inline constexpr int kScrollDrag = 12;   // the thumb dragged; its position in data

// Window events.
inline constexpr int kOpenWindow = 0x101;    // the first event of every window loop
inline constexpr int kCloseRequest = 0x102;  // asked to close; a handler may refuse
inline constexpr int kCloseWindow = 0x103;   // closing for good: the last event
inline constexpr int kAlertKey = 0x104;      // an alerted key, its code in data
inline constexpr int kTimer = 0x105;         // the window's timer period passed
inline constexpr int kSized = 0x106;         // the user changed the window's size (Window::size)

inline constexpr bool is_field_event(int code) { return code >= kAccepted && code <= kScrollDrag; }
inline constexpr bool is_scroll_event(int code) { return code >= kScrollUp && code <= kScrollDrag; }

// Every code, for a handler that wants them all.
inline constexpr int kEveryCode[] = {kAccepted,  kNewSelection, kSelected,     kMouseIn,
                                     kMouseOut,  kScrollUp,     kScrollDown,   kPageUp,
                                     kPageDown,  kScrollTop,    kScrollBottom, kScrollDrag,
                                     kOpenWindow, kCloseRequest, kCloseWindow, kAlertKey,
                                     kTimer,      kSized};

}  // namespace brenvik::runtime::window_event

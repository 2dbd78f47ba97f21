// The input of the program's windows, reduced to what the start-up splash
// screen asks of it: which kind of message it is. The rule that reads it is
// plain (no toolkit needed); each source of input maps its own events here
// in one function.
#pragma once

class wxEvent;
#ifdef __WXGTK__
typedef union _GdkEvent GdkEvent;
#endif

enum class AppMessage {
    kKeyDown,     // a key pressed
    kSysKeyDown,  // a key pressed with Alt held, or Alt itself
    kKeyUp,       // a key released
    kLeftButtonDown,
    kRightButtonDown,
    kMiddleButtonDown,
    kNcLeftButtonDown,  // the same three on a window's frame or title bar
    kNcRightButtonDown,
    kNcMiddleButtonDown,
    kOtherButtonDown,  // the side buttons
    kButtonUp,
    kMouseMove,
    kWheel,
    kOther,
};

// True for the user's presses: a key (Alt+key too), or the left, right or
// middle button in a window or on its frame. Moves, releases, the wheel
// and the side buttons are not presses.
bool IsUserPress(AppMessage message);

// A wx event as a message: key down (and the char hook that precedes it),
// key up, mouse buttons, motion and wheel; everything else is kOther.
AppMessage AppMessageFromWx(const wxEvent& event);

#ifdef __WXGTK__
// A GDK event as a message. GTK draws no frames of its own here, so its
// presses are all in client areas; a touch begins as a left press.
AppMessage AppMessageFromGdk(const GdkEvent* event);
#endif

/*
 * Maps wx events, and on GTK raw GDK events, onto the few AppMessage kinds, and decides which
 * kinds count as a user's press. Each source is mapped on its own, and IsUserPress reads only the
 * resulting kind, so the rule needs no toolkit types.
 */
#include "controls/app_message.h"

#include <wx/event.h>

#ifdef __WXGTK__
#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#endif

// Eight kinds are presses. The side buttons, releases, motion, the wheel and kOther all fall to
// false.
bool IsUserPress(AppMessage message) {
    switch (message) {
    case AppMessage::kKeyDown:
    case AppMessage::kSysKeyDown:
    case AppMessage::kLeftButtonDown:
    case AppMessage::kRightButtonDown:
    case AppMessage::kMiddleButtonDown:
    case AppMessage::kNcLeftButtonDown:
    case AppMessage::kNcRightButtonDown:
    case AppMessage::kNcMiddleButtonDown: return true;
    default: return false;
    }
}

AppMessage AppMessageFromWx(const wxEvent& event) {
    const wxEventType type = event.GetEventType();
    // The char hook is taken as a key down. Alt held turns either one into kSysKeyDown.
    if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK)
        return static_cast<const wxKeyEvent&>(event).AltDown() ? AppMessage::kSysKeyDown : AppMessage::kKeyDown;
    if (type == wxEVT_KEY_UP) return AppMessage::kKeyUp;
    // Double clicks map to the same button-down kind, so the second click of a pair still counts
    // as a press.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) return AppMessage::kLeftButtonDown;
    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK) return AppMessage::kRightButtonDown;
    if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK) return AppMessage::kMiddleButtonDown;
    // Both aux buttons, single or double click, become kOtherButtonDown, which IsUserPress
    // rejects.
    if (type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN || type == wxEVT_AUX1_DCLICK || type == wxEVT_AUX2_DCLICK)
        return AppMessage::kOtherButtonDown;
    if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP || type == wxEVT_AUX1_UP ||
        type == wxEVT_AUX2_UP)
        return AppMessage::kButtonUp;
    if (type == wxEVT_MOTION) return AppMessage::kMouseMove;
    if (type == wxEVT_MOUSEWHEEL) return AppMessage::kWheel;
    return AppMessage::kOther;
}

#ifdef __WXGTK__
AppMessage AppMessageFromGdk(const GdkEvent* event) {
    switch (event->type) {
    case GDK_KEY_PRESS: {
        const GdkEventKey& key = event->key;
        // Alt pressed on its own is caught by its keyval as well as by the held modifier mask.
        const bool alt = (key.state & GDK_MOD1_MASK) || key.keyval == GDK_KEY_Alt_L || key.keyval == GDK_KEY_Alt_R;
        return alt ? AppMessage::kSysKeyDown : AppMessage::kKeyDown;
    }
    case GDK_KEY_RELEASE: return AppMessage::kKeyUp;
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
        // GDK numbers the middle button 2 and the right button 3. Any higher number is a side
        // button.
        switch (event->button.button) {
        case 1: return AppMessage::kLeftButtonDown;
        case 2: return AppMessage::kMiddleButtonDown;
        case 3: return AppMessage::kRightButtonDown;
        default: return AppMessage::kOtherButtonDown;
        }
    case GDK_TOUCH_BEGIN: return AppMessage::kLeftButtonDown;
    case GDK_BUTTON_RELEASE: return AppMessage::kButtonUp;
    case GDK_MOTION_NOTIFY: return AppMessage::kMouseMove;
    case GDK_SCROLL: return AppMessage::kWheel;
    default: return AppMessage::kOther;
    }
}
#endif

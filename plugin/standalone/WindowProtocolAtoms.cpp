#include "WindowProtocolAtoms.h"

#include <X11/Xlib.h>

namespace
{
// The atoms JUCE looks up without creating them when it builds a window.
const char* const windowAtoms[] = {
    "WM_PROTOCOLS",          "WM_TAKE_FOCUS",           "WM_DELETE_WINDOW",
    "_NET_WM_PING",          "WM_CHANGE_STATE",         "WM_STATE",
    "_NET_WM_WINDOW_TYPE",   "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",  "_MOTIF_WM_HINTS",         "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",  "_NET_FRAME_EXTENTS",
};
}

WindowProtocolAtoms::WindowProtocolAtoms()
{
    // No display: JUCE finds none either, and the program runs without windows.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    for (const char* name : windowAtoms)
        XInternAtom(display, name, False);
    XSync(display, False);
    display_ = display;
}

WindowProtocolAtoms::~WindowProtocolAtoms()
{
    if (display_ != nullptr)
        XCloseDisplay(static_cast<Display*>(display_));
}

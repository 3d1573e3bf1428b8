#pragma once

// JUCE tells the window manager how its windows close, answer pings and take focus, and
// which buttons they have, only through atoms that exist when it connects to the display: it
// looks them up without creating them. On a display where no window manager has run yet they
// do not exist, and a window manager started after the program finds a window that does not
// take WM_DELETE_WINDOW: its close button then cuts the program's connection, which ends the
// program through Xlib's exit(1) before anything is saved. This creates those atoms, and holds
// its own connection while it lives: a display server that loses its last client forgets
// them, so it must live until JUCE has connected.
class WindowProtocolAtoms
{
public:
    WindowProtocolAtoms();
    ~WindowProtocolAtoms();
    WindowProtocolAtoms(const WindowProtocolAtoms&) = delete;
    WindowProtocolAtoms& operator=(const WindowProtocolAtoms&) = delete;

private:
    void* display_ = nullptr;
};

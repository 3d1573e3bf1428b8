#pragma once

#include <functional>

// When the connection to the X display is lost (the display server ends, as at logout), Xlib
// ends the program with exit(1) as soon as its handler returns: nothing after that runs, not
// the program's own shutdown. This runs `beforeExit` first when the loss is met on the message
// thread, where the settings live; elsewhere what the settings file wrote in time is kept.
class DisplayLossHandler
{
public:
    // Installed over JUCE's handler, which it calls after `beforeExit`.
    explicit DisplayLossHandler(std::function<void()> beforeExit);
    ~DisplayLossHandler();
    DisplayLossHandler(const DisplayLossHandler&) = delete;
    DisplayLossHandler& operator=(const DisplayLossHandler&) = delete;
};

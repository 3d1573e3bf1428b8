/*
 * Swaps in an Xlib I/O error handler that runs the stored callback once, and only on the message
 * thread, then hands the display to the handler it replaced, which the destructor restores.
 */
#include "DisplayLossHandler.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

namespace
{
std::function<void()> beforeExit;
XIOErrorHandler previousHandler = nullptr;
bool handling = false;

int displayLost(Display* display)
{
    // Once: what beforeExit does may meet the lost display again.
    if (!handling && beforeExit && juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
    {
        handling = true;
        beforeExit();
    }
    return previousHandler != nullptr ? previousHandler(display) : 0;
}
}

DisplayLossHandler::DisplayLossHandler(std::function<void()> handler)
{
    beforeExit = std::move(handler);
    // XSetIOErrorHandler returns the handler it replaces, which is kept so it can be chained and
    // restored.
    previousHandler = XSetIOErrorHandler(displayLost);
}

DisplayLossHandler::~DisplayLossHandler()
{
    XSetIOErrorHandler(previousHandler);
    previousHandler = nullptr;
    beforeExit = nullptr;
}

#include "StandaloneFilterWindow.h"

#include <gtest/gtest.h>

// The saved window state may only move the window: its size stays that of the editor and it
// never comes back full-screen.
TEST (StandaloneWindowState, KeepsOnlyThePosition)
{
    struct Case
    {
        const char* saved;
        const char* applied;
    };
    const Case cases[] = {
        { "120 80 650 674", "120 80 650 674" },
        { "120 80 300 200", "120 80 650 674" },
        { "fs 0 0 1920 1080", "0 0 650 674" },
        { "-40 15 650 674 frame 24 1 1 1", "-40 15 650 674 frame 24 1 1 1" },
        { "10 20 650 674 frame 5000 1 1 1", "10 20 650 674" },
        { "", "" },
        { "fs", "" },
        { "10 20 30", "" },
        { "10 20 abc 40", "" },
        { "99999999 20 650 674", "" },
        { "1e3 20 650 674", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StandaloneFilterWindow::positionOnlyState (c.saved, 650, 674), juce::String (c.applied))
            << c.saved;
}

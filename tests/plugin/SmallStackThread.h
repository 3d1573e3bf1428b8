#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

// Runs work once on a thread with a small stack, as some hosts give the threads they restore
// state on: a check that needs stack per path component or nesting level fails there.
class SmallStackThread : public juce::Thread
{
public:
    explicit SmallStackThread(std::function<void()> work, size_t stackBytes = 200 * 1024)
        : juce::Thread("small stack", stackBytes), work_(std::move(work))
    {
    }

    // Runs the work and waits for it.
    void runToEnd()
    {
        startThread();
        waitForThreadToExit(-1);
    }

private:
    void run() override { work_(); }

    std::function<void()> work_;
};

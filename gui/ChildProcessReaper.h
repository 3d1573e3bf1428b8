#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// Waits for child processes that their owner no longer waits for (an opener still running when
// the editor that started it closes), so that each is reaped when it ends instead of staying
// behind as a zombie in the host's process. One per process, deleted when JUCE shuts down.
// Message thread only.
class ChildProcessReaper : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    // Takes the process over until it ends.
    static void adopt(std::unique_ptr<juce::ChildProcess> process);

    ~ChildProcessReaper() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(ChildProcessReaper)

private:
    ChildProcessReaper() = default;
    void timerCallback() override;

    std::vector<std::unique_ptr<juce::ChildProcess>> processes_;

    JUCE_DECLARE_NON_COPYABLE(ChildProcessReaper)
};

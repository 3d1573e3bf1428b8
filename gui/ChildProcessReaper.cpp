#include "ChildProcessReaper.h"

#include <algorithm>

namespace
{
// Openers usually end within a second; one that stays open with its document may run for long.
constexpr int pollMilliseconds = 500;

// Whether the process has ended; asking reaps an ended one.
bool hasEnded(const std::unique_ptr<juce::ChildProcess>& process) { return !process->isRunning(); }
}

JUCE_IMPLEMENT_SINGLETON(ChildProcessReaper)

ChildProcessReaper::~ChildProcessReaper()
{
    stopTimer();
    // At shutdown, those that have ended by now are reaped; the others end with the process.
    std::for_each(processes_.begin(), processes_.end(), hasEnded);
    clearSingletonInstance();
}

void ChildProcessReaper::adopt(std::unique_ptr<juce::ChildProcess> process)
{
    if (process == nullptr || hasEnded(process))
        return;
    ChildProcessReaper& reaper = *getInstance();
    reaper.processes_.push_back(std::move(process));
    if (!reaper.isTimerRunning())
        reaper.startTimer(pollMilliseconds);
}

void ChildProcessReaper::timerCallback()
{
    processes_.erase(std::remove_if(processes_.begin(), processes_.end(), hasEnded), processes_.end());
    if (processes_.empty())
        stopTimer();
}

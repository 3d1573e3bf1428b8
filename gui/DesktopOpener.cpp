#include "DesktopOpener.h"

namespace
{
// How often running openers are looked at; they usually end within a second.
constexpr int pollMilliseconds = 100;

juce::String& command()
{
    static juce::String program("xdg-open");
    return program;
}
}

DesktopOpener::~DesktopOpener() { stopTimer(); }

juce::String DesktopOpener::getCommand() { return command(); }

void DesktopOpener::setCommand(const juce::String& program) { command() = program; }

bool DesktopOpener::open(const juce::File& fileOrFolder, std::function<void()> onFailure)
{
    // Started with an argument list, the program is executed directly and receives each
    // argument as it is (no shell, no word splitting); its output is discarded.
    auto process = std::make_unique<juce::ChildProcess>();
    if (!process->start(juce::StringArray { getCommand(), fileOrFolder.getFullPathName() }, 0))
    {
        if (onFailure)
            onFailure();
        return false;
    }
    running_.push_back({ std::move(process), std::move(onFailure) });
    if (!isTimerRunning())
        startTimer(pollMilliseconds);
    return true;
}

void DesktopOpener::timerCallback()
{
    // Reported once the list is in order again.
    std::vector<std::function<void()>> failures;
    for (auto it = running_.begin(); it != running_.end();)
    {
        if (it->process->isRunning())
        {
            ++it;
            continue;
        }
        // A program that could not be executed ends with 255.
        if (it->process->getExitCode() != 0 && it->onFailure)
            failures.push_back(std::move(it->onFailure));
        it = running_.erase(it);
    }
    if (running_.empty())
        stopTimer();
    for (auto& report : failures)
        report();
}

#include "DesktopOpener.h"

#include "ChildProcessReaper.h"

namespace
{
// How often running openers are looked at; they usually end within a second.
constexpr int pollMilliseconds = 100;

juce::String& command()
{
    static juce::String program("xdg-open");
    return program;
}

// xdg-open's exit statuses; a program that cannot be executed at all ends with 255.
constexpr juce::uint32 fileNotFound = 2;
constexpr juce::uint32 requiredToolNotFound = 3;
constexpr juce::uint32 couldNotExecute = 255;
}

DesktopOpener::~DesktopOpener()
{
    stopTimer();
    // Left unwaited, an opener that ends later would stay behind as a zombie process for as long
    // as the host runs.
    for (auto& launch : running_)
        ChildProcessReaper::adopt(std::move(launch.process));
}

juce::String DesktopOpener::getCommand() { return command(); }

void DesktopOpener::setCommand(const juce::String& program) { command() = program; }

DesktopOpener::Failure DesktopOpener::failureOfExitStatus(juce::uint32 exitStatus)
{
    switch (exitStatus)
    {
    case fileNotFound:
        return Failure::missing;
    case requiredToolNotFound:
    case couldNotExecute:
        return Failure::noApplication;
    default:
        return Failure::failed;
    }
}

bool DesktopOpener::open(const juce::File& fileOrFolder, std::function<void(Failure)> onFailure)
{
    // Started with an argument list, the program is executed directly and receives each
    // argument as it is (no shell, no word splitting); its output is discarded.
    auto process = std::make_unique<juce::ChildProcess>();
    if (!process->start(juce::StringArray { getCommand(), fileOrFolder.getFullPathName() }, 0))
    {
        if (onFailure)
            onFailure(Failure::failed);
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
        const juce::uint32 status = it->process->getExitCode();
        if (status != 0 && it->onFailure)
            failures.push_back([report = std::move(it->onFailure), status] { report(failureOfExitStatus(status)); });
        it = running_.erase(it);
    }
    if (running_.empty())
        stopTimer();
    for (auto& report : failures)
        report();
}

#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

// Opens a file or folder in the program the desktop chooses for it. The desktop's opener
// (xdg-open) is started directly with the full path as its one argument, never through a shell:
// a file is never run as a program, whatever its permission bits, and no character of its name
// is read as shell syntax. Message thread only.
class DesktopOpener : private juce::Timer
{
public:
    // Why an opener failed, as far as it tells.
    enum class Failure
    {
        noApplication, // no opener, or no application on this desktop for that file or folder
        missing,       // no such file or folder
        failed         // an application was found, but opening failed
    };

    DesktopOpener() = default;
    // Openers still running are left to finish and are waited for elsewhere (ChildProcessReaper);
    // their failures are no longer reported.
    ~DesktopOpener() override;

    // Starts the opener on the path. onFailure is called, on the message thread, when the opener
    // cannot be started (at once; the result is then false) or when it ends with an error.
    bool open(const juce::File& fileOrFolder, std::function<void(Failure)> onFailure);

    // Openers started and not yet seen to end.
    int getNumRunning() const { return static_cast<int>(running_.size()); }

    // The program given the path: "xdg-open" unless replaced, for the whole process (tests put a
    // program there that records what it is given).
    static juce::String getCommand();
    static void setCommand(const juce::String& program);

    // What an opener's exit status means; 0 is success, which has no failure.
    static Failure failureOfExitStatus(juce::uint32 exitStatus);

private:
    void timerCallback() override;

    struct Launch
    {
        std::unique_ptr<juce::ChildProcess> process;
        std::function<void(Failure)> onFailure;
    };
    std::vector<Launch> running_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DesktopOpener)
};

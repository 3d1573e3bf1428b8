#pragma once

#include "DesktopOpener.h"
#include "DialogTestSupport.h"

// Puts a script in the place of the desktop's opener while it lives. The script writes the
// arguments it is given to a file beside it, each ended by a NUL, and exits with the status
// asked for.
class RecordingOpener
{
public:
    explicit RecordingOpener(int exitStatus = 0) : previous_(DesktopOpener::getCommand())
    {
        script_.replaceWithText("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.part\"\nmv \"$0.part\" \"$0.args\"\nexit "
                                    + juce::String(exitStatus) + "\n",
                                false, false, "\n");
        script_.setExecutePermission(true);
        DesktopOpener::setCommand(script_.getFullPathName());
    }
    ~RecordingOpener() { DesktopOpener::setCommand(previous_); }

    bool wasRun() const { return argumentsFile().existsAsFile(); }
    void forget() const { argumentsFile().deleteFile(); }

    juce::StringArray arguments() const
    {
        juce::MemoryBlock data;
        argumentsFile().loadFileAsData(data);
        juce::StringArray result;
        const char* text = static_cast<const char*>(data.getData());
        size_t start = 0;
        for (size_t i = 0; i < data.getSize(); ++i)
            if (text[i] == '\0')
            {
                result.add(juce::String::fromUTF8(text + start, static_cast<int>(i - start)));
                start = i + 1;
            }
        return result;
    }

private:
    juce::File argumentsFile() const { return script_.getSiblingFile("opener.args"); }

    DialogTestSupport::TemporaryFolder folder_;
    juce::File script_ = folder_.get().getChildFile("opener");
    juce::String previous_;
};

// A file that, run as a program, leaves a mark beside itself: a file to open must never run.
inline juce::File writeMarkingScript(const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n");
    file.setExecutePermission(true);
    return file;
}

inline bool wasRunAsProgram(const juce::File& file) { return file.getSiblingFile(file.getFileName() + ".ran").exists(); }

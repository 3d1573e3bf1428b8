#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A second start of the desktop program by the same user shows the running window instead of
// opening none: it calls the running instance through a socket beside the instance lock. Only
// that user reaches it: it lives in a folder of the user's own that no one else may write to,
// is readable and writable by the user alone, is never reached through a link, and each side
// checks that the other runs as the same user.
class InstanceSocket
{
public:
    // Listens at `socketFile`; only the holder of the instance lock does, so a socket left there
    // by an instance that ended is replaced. `onCall` runs on the message thread, once for each
    // call. Nothing listens when the folder or the path is unfit.
    InstanceSocket(const juce::File& socketFile, std::function<void()> onCall);
    ~InstanceSocket();
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    bool isListening() const { return descriptor_ >= 0; }

    // Calls the instance listening at `socketFile`; true when it was reached.
    static bool call(const juce::File& socketFile);

    // Where the instance that holds `lockFile` listens.
    static juce::File fileBeside(const juce::File& lockFile);

private:
    void acceptCalls();

    std::function<void()> onCall_;
    juce::File socketFile_;
    int descriptor_ = -1;
    // The socket's identity, so that only this one is removed at the end.
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

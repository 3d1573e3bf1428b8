#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A second start of the desktop program by the same user shows the running window instead of
// opening none: it calls the running instance through a socket beside the instance lock, and the
// instance answers once it has shown its window. Only that user reaches it: it lives in a folder
// of the user's own that no one else may write to, is readable and writable by the user alone,
// is never reached through a link, and each side checks that the other runs as the same user.
class InstanceSocket
{
public:
    // Listens at `socketFile`; only the holder of the instance lock does, so a socket left there
    // by an instance that ended is replaced. `onCall` runs on the message thread, once for each
    // call whose caller still waits, and the caller is answered when it returns. Nothing listens
    // when the folder or the path is unfit.
    InstanceSocket(const juce::File& socketFile, std::function<void()> onCall);
    ~InstanceSocket();
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    bool isListening() const { return descriptor_ >= 0; }

    struct Answer
    {
        // The instance took the call and answered.
        bool answered = false;
        // The process that listens, when it could be reached; 0 when not known.
        int processId = 0;
    };

    // Calls the instance listening at `socketFile` and waits for its answer, `timeoutMs` at most
    // in all: an instance that is stopped or hung, or that does not listen yet, never keeps the
    // caller waiting longer.
    static Answer call(const juce::File& socketFile, int timeoutMs);
    // The same, asking where the instance listens before each attempt: one that has just started
    // notes it a moment later.
    static Answer call(const std::function<juce::File()>& socketFile, int timeoutMs);

    // Where the instance that holds `lockFile` listens when it can: beside the lock.
    static juce::File fileBeside(const juce::File& lockFile);
    // Where else it listens, in the session's runtime folder, named after the lock so that the
    // instances of different settings folders stay apart.
    static juce::File fileIn(const juce::File& runtimeFolder, const juce::File& lockFile);

private:
    void acceptCalls();

    std::function<void()> onCall_;
    juce::File socketFile_;
    int descriptor_ = -1;
    // The socket's identity, so that only this one is removed at the end.
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

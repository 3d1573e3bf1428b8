#pragma once

#include <juce_core/juce_core.h>

// The desktop program runs once per user. JUCE's own rule is once per machine (its lock file
// sits in the machine-wide temporary folder), which keeps a second user from starting the
// program at all while anyone runs it. This lock is on a file of the user's own; the system
// releases it when the program ends, however it ends.
class UserInstanceLock
{
public:
    // Takes the lock at once, without waiting, on the first of the lock files that can be used:
    // one that is not a regular file (a FIFO, a link, a folder) or cannot be made passes the
    // lock on to the next, so that every start of the user meets the same file.
    explicit UserInstanceLock(const juce::Array<juce::File>& lockFiles);
    ~UserInstanceLock();
    UserInstanceLock(const UserInstanceLock&) = delete;
    UserInstanceLock& operator=(const UserInstanceLock&) = delete;

    // True when another instance holds the lock. When no lock file can be used (folders of
    // another user's) the program runs: it must not keep the user out.
    bool isHeldElsewhere() const { return heldElsewhere_; }

    // The lock file taken or found held; none when no lock file could be used.
    juce::File getLockFile() const { return lockFile_; }

    // What the instance holding the lock noted in the lock file for later starts, whose
    // environment may differ from its own.
    struct Holder
    {
        // 0 when not known, or when the noted process no longer runs.
        int processId = 0;
        // Where it listens for later starts; none when it noted no place.
        juce::File socketFile;
    };

    // As the holder: notes this process and where it listens (none: nowhere) in the lock file.
    // A lock file this instance can only read keeps no note.
    void noteHolder(const juce::File& socketFile);
    // As a later start: the note, read now (the holder notes it a moment after taking the lock).
    Holder getHolder() const;

    // The user's lock files in the order they are tried: in the settings folder, which every
    // start of the user finds whatever its environment says, then in the session's runtime
    // folder, in case the settings folder's cannot be used.
    static juce::Array<juce::File> filesFor(const juce::File& settingsFolder);

    // The session's runtime folder ($XDG_RUNTIME_DIR) when it is set and the user's own; none
    // otherwise.
    static juce::File runtimeFolder();

private:
    // True when the file could be used, locked here or found held elsewhere.
    bool tryLock(const juce::File& lockFile);

    int descriptor_ = -1;
    bool heldElsewhere_ = false;
    juce::File lockFile_;
};

#pragma once

#include <juce_core/juce_core.h>

// The desktop program runs once per user. JUCE's own rule is once per machine (its lock file
// sits in the machine-wide temporary folder), which keeps a second user from starting the
// program at all while anyone runs it. This lock is on a file of the user's own; the system
// releases it when the program ends, however it ends.
class UserInstanceLock
{
public:
    // Takes the lock at once, without waiting.
    explicit UserInstanceLock(const juce::File& lockFile);
    ~UserInstanceLock();
    UserInstanceLock(const UserInstanceLock&) = delete;
    UserInstanceLock& operator=(const UserInstanceLock&) = delete;

    // True when another instance holds the lock. A lock file that cannot be made or opened (a
    // folder of another user's) lets the program run: it must not keep the user out.
    bool isHeldElsewhere() const { return heldElsewhere_; }

    // The user's lock file: in the session's runtime folder ($XDG_RUNTIME_DIR) when that is set
    // and the user's own, else in the settings folder.
    static juce::File fileFor(const juce::File& settingsFolder);

private:
    int descriptor_ = -1;
    bool heldElsewhere_ = false;
};

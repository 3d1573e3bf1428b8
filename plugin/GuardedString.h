#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// A string that one thread replaces while others read it: hosts ask for program names and
// state from their own threads while the editor or a program change assigns paths. Every
// access copies under a short lock, so a reader never meets a text being freed. Not for the
// audio thread.
class GuardedString
{
public:
    GuardedString() = default;
    GuardedString(const GuardedString& other) : value_(other.get()) {}
    GuardedString& operator=(const GuardedString& other)
    {
        set(other.get());
        return *this;
    }

    juce::String get() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }

    void set(juce::String text)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            value_.swapWith(text);
        }
        // The previous text is released here, outside the lock.
    }

private:
    mutable std::mutex mutex_;
    juce::String value_;
};

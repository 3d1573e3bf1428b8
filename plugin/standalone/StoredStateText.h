#pragma once

#include <juce_core/juce_core.h>

// The processor state as the settings file keeps it: JUCE's MemoryBlock text form, the byte
// count in decimal, a dot, then six bits per character. JUCE's decoder trusts the count, so a
// damaged file could make it allocate gigabytes or write past the block; this checks the text
// first so that a damaged file only costs the stored programs.
class StoredStateText
{
public:
    // Larger than any state the processor writes, small enough to allocate anywhere.
    static constexpr size_t maxBytes = 16 * 1024 * 1024;

    static juce::String encode (const juce::MemoryBlock& block);

    // True with the decoded bytes in `block` when `text` is well formed; false otherwise,
    // with `block` empty.
    static bool decode (const juce::String& text, juce::MemoryBlock& block);
};

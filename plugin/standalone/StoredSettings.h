#pragma once

#include <juce_core/juce_core.h>

// The desktop program's settings file, as the program finds it at start-up. JUCE's properties
// parser is not made for hostile text (an instruction inside the root makes it loop), so only
// a file that passes the XML screen reaches it. What the program cannot read is never
// overwritten: it is set aside beside the file under a name of its own, for the user to keep.
class StoredSettings
{
public:
    // Before JUCE opens the file: one that is not a regular file holding screened XML is moved
    // aside, so that the program starts with defaults. True when it was moved.
    static bool screen(const juce::File& settingsFile);

    // Keeps the file as it is now under an unused name beside it ("<name>.unreadable", then
    // "<name>.unreadable (2)", ...): copied, or moved when move is set. The new file, or an
    // empty File when nothing could be kept.
    static juce::File setAside(const juce::File& settingsFile, bool move);
};

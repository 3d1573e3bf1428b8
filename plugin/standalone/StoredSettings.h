#pragma once

#include <juce_core/juce_core.h>

// The desktop program's settings file, as the program finds it at start-up. JUCE's properties
// parser is not made for hostile text (an instruction inside the root makes it loop), so only
// a file that passes the XML screen reaches it. What the program cannot read is never
// overwritten: it is set aside beside the file under a name of its own, for the user to keep,
// or, when it cannot be moved, left where it is and not opened at all.
class StoredSettings
{
public:
    struct Screening
    {
        // JUCE may open the file: it is readable, not there, or was set aside (JUCE then starts
        // with defaults and writes a new file). False when a refused file stays in its place.
        bool mayOpen = true;
        // What the user is told, naming the file; empty when the file was readable or absent.
        juce::String message;
    };

    // Before JUCE opens the file: one that is not a regular file holding screened XML with the
    // root JUCE reads (a link to nowhere, a folder, a FIFO, junk, another document) is moved
    // aside, so that the program starts with defaults.
    static Screening screen(const juce::File& settingsFile);

    // When a readable file holds programs the program cannot use: the next save replaces them,
    // so a copy of the whole file is kept beside it first. What the user is told, naming both.
    static juce::String keepUnreadablePrograms(const juce::File& settingsFile);

    // Keeps a copy of the file as it is now under an unused name beside it ("<name>.unreadable",
    // then "<name>.unreadable (2)", ...). The copy, or an empty File when none could be made.
    static juce::File setAside(const juce::File& settingsFile);
};

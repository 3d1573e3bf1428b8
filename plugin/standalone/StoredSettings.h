#pragma once

#include <juce_core/juce_core.h>

// The desktop program's settings file, as the program finds it at start-up. JUCE's properties
// parser is not made for hostile text (an instruction inside the root makes it loop), so only
// a file that passes the XML screen reaches it, and only when JUCE then reads from it what the
// screen read. What the program cannot read is never overwritten: it is set aside beside the
// file under a name of its own, for the user to keep, or, when it cannot be moved, left where
// it is and not opened at all.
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
    // root JUCE reads (a link to nowhere, a folder, a FIFO, junk, another document), or from
    // which JUCE would read other settings than the screen did, is moved aside, so that the
    // program starts with defaults. An empty file holds nothing to keep: the program starts with
    // defaults without a word. UTF-16 with a byte-order mark, which JUCE reads only in part, is
    // written again as the UTF-8 that JUCE writes, holding the same settings (where a link leads,
    // when the file is one).
    static Screening screen(const juce::File& settingsFile);

    // The settings JUCE's properties reader takes from a settings document: each VALUE's name
    // with its value, the text of its "val" attribute or its first child element in one line.
    static juce::StringPairArray propertiesIn(const juce::XmlElement& document);

    // When a readable file holds programs the program cannot use: the next save replaces them,
    // so a copy of the whole file is kept beside it first. What the user is told, naming both.
    static juce::String keepUnreadablePrograms(const juce::File& settingsFile);

    // When a readable file holds programs with values the program had to change to read them
    // (one line each in changedValues): the next save replaces them, so a copy of the whole file
    // is kept beside it first. What the user is told, naming the file, the values and the copy.
    static juce::String keepChangedPrograms(const juce::File& settingsFile, const juce::StringArray& changedValues);

    // Keeps a copy of the file as it is now under an unused name beside it ("<name>.unreadable",
    // then "<name>.unreadable (2)", ...). The copy, or an empty File when none could be made.
    static juce::File setAside(const juce::File& settingsFile);
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text of a message box: every line of it inside the box, centred, in the label's font or,
// for a long message, the largest smaller one that lets it fit. Lines break at spaces, and a word
// longer than a line (a file name, a path) breaks where the line ends, so that a name is never cut
// short or left out.
class MessageText : public juce::Label
{
public:
    explicit MessageText(const juce::String& name);

    // The message as it is drawn.
    juce::GlyphArrangement arrangement() const;

    void paint(juce::Graphics& g) override;
};

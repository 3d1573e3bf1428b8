/*
 * Lays a label's text out to fit its area inside the border: arrangement() wraps the text centred
 * across the width and, while the lines are taller than the area, retries half a unit smaller.
 * paint fills the label's background colour and draws the result in its text colour.
 */
#include "MessageText.h"

namespace
{
// Smaller than this a message is no longer read; what does not fit then is cut.
constexpr float smallestHeight = 8.0f;
constexpr float heightStep = 0.5f;
}

MessageText::MessageText(const juce::String& name) : juce::Label(name, {}) {}

juce::GlyphArrangement MessageText::arrangement() const
{
    const auto area = getBorderSize().subtractedFrom(getLocalBounds()).toFloat();
    juce::Font font = getFont();
    for (;;)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText(font, getText(), area.getX(), area.getY() + font.getAscent(), area.getWidth(),
                                juce::Justification::horizontallyCentred);
        const auto bounds = glyphs.getBoundingBox(0, -1, true);
        // Also stops when one more step would go below smallestHeight: from 8.5 it still tries
        // 8.0, but at 8.0 (7.5 < 8) that arrangement is kept even if it overflows.
        if (bounds.getHeight() <= area.getHeight() || font.getHeight() - heightStep < smallestHeight)
        {
            // The first baseline was put at the top plus the ascent, so this shift centres the
            // lines vertically.
            glyphs.moveRangeOfGlyphs(0, -1, 0.0f, area.getCentreY() - bounds.getCentreY());
            return glyphs;
        }
        font.setHeight(font.getHeight() - heightStep);
    }
}

void MessageText::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::Label::backgroundColourId));
    g.setColour(findColour(juce::Label::textColourId));
    arrangement().draw(g);
}

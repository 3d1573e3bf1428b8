#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces of the pictures, read from font files rather than looked up by family name, so
// that every machine draws the same glyphs. Only the faces of Debian's fonts-dejavu-core are
// used.
class PictureFonts
{
public:
    // Reads the DejaVu files from the given folder; throws std::runtime_error when one is missing.
    explicit PictureFonts(const juce::File& fontFolder);

    juce::Font bold(float height) const;
    juce::Font regular(float height) const;
    juce::Font condensed(float height) const;
    juce::Font logo(float height) const;

private:
    static juce::Typeface::Ptr load(const juce::File& file);

    juce::Typeface::Ptr bold_;
    juce::Typeface::Ptr regular_;
    juce::Typeface::Ptr logo_;
};

#pragma once

#include "Pictures.h"
#include "PictureFonts.h"

#include <juce_graphics/juce_graphics.h>

// Draws every picture of the editor, its dialogs and browsers, and writes them as PNG files.
// The output depends on nothing but this program and the font files, so two runs write the
// same bytes.
class PictureGenerator
{
public:
    explicit PictureGenerator(const juce::File& fontFolder);

    juce::Image draw(Picture picture) const;
    juce::Image drawMicPad(bool padA, int micType, bool angled) const;

    // The file names the build embeds, without folder: "<name>.png".
    static juce::String fileName(Picture picture);
    static juce::String micPadFileName(bool padA, int micType, bool angled);

    // Writes every picture into the folder; throws std::runtime_error when a file cannot be
    // written.
    void writeAll(const juce::File& folder) const;

    static juce::MemoryBlock encodePng(const juce::Image& image);

private:
    PictureFonts fonts_;
};

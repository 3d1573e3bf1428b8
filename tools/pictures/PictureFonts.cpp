/*
 * Loads three TrueType faces from one folder at construction, failing with std::runtime_error, and
 * hands out fonts of a requested height built from those faces; condensed narrows the bold face.
 */
#include "PictureFonts.h"

#include <stdexcept>

PictureFonts::PictureFonts(const juce::File& fontFolder)
    : bold_(load(fontFolder.getChildFile("DejaVuSans-Bold.ttf"))),
      regular_(load(fontFolder.getChildFile("DejaVuSans.ttf"))),
      logo_(load(fontFolder.getChildFile("DejaVuSerif-Bold.ttf")))
{
}

juce::Typeface::Ptr PictureFonts::load(const juce::File& file)
{
    juce::MemoryBlock bytes;
    // An empty file counts as unreadable, so a truncated font stops the run here instead of
    // reaching JUCE.
    if (!file.loadFileAsData(bytes) || bytes.isEmpty())
        throw std::runtime_error(("cannot read the font " + file.getFullPathName()).toStdString());
    auto typeface = juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
    if (typeface == nullptr)
        throw std::runtime_error(("cannot load the font " + file.getFullPathName()).toStdString());
    return typeface;
}

juce::Font PictureFonts::bold(float height) const
{
    // Each call wraps the shared typeface in a new Font, so callers may change the result freely.
    return juce::Font(bold_).withHeight(height);
}

juce::Font PictureFonts::regular(float height) const
{
    return juce::Font(regular_).withHeight(height);
}

juce::Font PictureFonts::condensed(float height) const
{
    // The bold face narrowed: labels must fit beside controls a few pixels apart.
    return juce::Font(bold_).withHeight(height).withHorizontalScale(0.84f);
}

juce::Font PictureFonts::logo(float height) const
{
    return juce::Font(logo_).withHeight(height);
}

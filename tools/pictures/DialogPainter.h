#pragma once

#include "PictureFonts.h"

#include <juce_graphics/juce_graphics.h>

// The message boxes, the about box and the file panels. Their texts are drawn by labels in
// black, so the areas behind those labels are light.
class DialogPainter
{
public:
    explicit DialogPainter(const PictureFonts& fonts);

    juce::Image dialogBackground() const;
    juce::Image warningIcon() const;
    juce::Image infoIcon() const;
    // A two-frame button strip, released above pressed.
    juce::Image buttonStrip(const juce::String& caption) const;
    // Leaves a light field at 85, 105 (100 x 16) for the version label.
    juce::Image aboutPicture() const;
    juce::Image browserBackground() const;
    juce::Image browserTitle(const juce::String& title) const;

private:
    juce::Image roundIcon(juce::Colour colour, const juce::String& sign) const;

    const PictureFonts& fonts_;
};

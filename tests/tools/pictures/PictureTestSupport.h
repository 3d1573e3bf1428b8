/*
 * Loads embedded picture bytes into a JUCE image and compares two frames of a strip stacked top to
 * bottom, frameHeight rows each.
 */
#pragma once

#include "Pictures.h"

#include <juce_graphics/juce_graphics.h>

// Decoding and frame comparison shared by the picture tests.
inline juce::Image decodePicture(const PictureData& data)
{
    // Null or empty data returns an invalid image without calling the decoder.
    if (data.data == nullptr || data.size == 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data.data, data.size);
}

inline bool framesEqual(const juce::Image& strip, int frameHeight, int a, int b)
{
    const juce::Image::BitmapData bits(strip, juce::Image::BitmapData::readOnly);
    // Frame a starts at row a times frameHeight.
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            if (bits.getPixelColour(x, a * frameHeight + y) != bits.getPixelColour(x, b * frameHeight + y))
                return false;
    return true;
}

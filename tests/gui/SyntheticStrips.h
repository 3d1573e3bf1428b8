#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small pictures for the controls' drawing tests: every frame of a strip is filled with its own
// opaque colour, so a pixel of a rendering tells which frame was drawn there.
namespace synthetic
{
inline juce::Colour frameColour(int frame)
{
    return juce::Colour((juce::uint8) (1 + 2 * frame), (juce::uint8) 90, (juce::uint8) (250 - frame));
}

inline juce::Image strip(int frameWidth, int frameHeight, int frames)
{
    juce::Image image(juce::Image::ARGB, frameWidth, frameHeight * frames, true);
    juce::Graphics g(image);

    for (int frame = 0; frame < frames; ++frame)
    {
        g.setColour(frameColour(frame));
        g.fillRect(0, frame * frameHeight, frameWidth, frameHeight);
    }

    return image;
}

// The frame whose colour the pixel shows; -1 for an untouched (transparent) pixel or any other colour.
inline int frameAt(const juce::Image& rendering, int x, int y)
{
    const auto pixel = rendering.getPixelAt(x, y);

    if (pixel.getAlpha() != 255)
        return -1;

    const int frame = (pixel.getRed() - 1) / 2;
    return pixel == frameColour(frame) ? frame : -1;
}

// What the component draws, at its own size, on a transparent background.
inline juce::Image render(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}
}

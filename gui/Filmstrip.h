#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture of equal frames stacked from top to bottom, the way every picture control of the
// editor draws itself.
class Filmstrip
{
public:
    // A null picture empties the strip, which then draws nothing; the frame size of the last
    // valid picture is kept.
    void set(juce::Image picture, int frames);

    bool isEmpty() const { return numFrames_ == 0; }
    int getNumFrames() const { return numFrames_; }
    int getFrameWidth() const { return frameWidth_; }
    int getFrameHeight() const { return frameHeight_; }

    // The proportion times the last frame index, rounded up, so that any value above the
    // minimum already leaves frame 0.
    int frameFor(double proportion) const;

    // Draws the frame scaled into the given area.
    void draw(juce::Graphics& g, int frame, int x, int y, int width, int height) const;

private:
    juce::Image picture_;
    int numFrames_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

/*
 * Cuts a vertical strip picture into equal frames, picks a frame for a proportion and draws it.
 */
#include "Filmstrip.h"

#include <cmath>

void Filmstrip::set(juce::Image picture, int frames)
{
    picture_ = std::move(picture);

    if (picture_.isValid())
    {
        numFrames_ = frames;
        // Integer division: a 1000-pixel picture with 3 frames gives 333-pixel frames, and the
        // last pixel row is never drawn.
        frameHeight_ = picture_.getHeight() / frames;
        frameWidth_ = picture_.getWidth();
    }
    else
    {
        numFrames_ = 0;
    }
}

int Filmstrip::frameFor(double proportion) const
{
    return (int) std::ceil(proportion * (double) (numFrames_ - 1));
}

void Filmstrip::draw(juce::Graphics& g, int frame, int x, int y, int width, int height) const
{
    g.drawImage(picture_, x, y, width, height, 0, frame * frameHeight_, frameWidth_, frameHeight_);
}

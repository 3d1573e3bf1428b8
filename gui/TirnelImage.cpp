#include "TirnelImage.h"

#include "FilmstripFrame.h"

#include <cmath>

TirnelImage::TirnelImage(const juce::String& name)
    : juce::Component(name)
{
}

void TirnelImage::setImage(juce::Image strip, int frames)
{
    image_ = std::move(strip);

    if (image_.isValid())
    {
        numFrames_ = frames;
        frameHeight_ = image_.getHeight() / frames;
        frameWidth_ = image_.getWidth();
    }
    else
    {
        numFrames_ = 0;
    }

    repaint();
}

void TirnelImage::setFrameFromValue(float value)
{
    // A frame beyond the strip draws nothing; limiting wild readings (huge levels; NaN reads as silence) to just
    // beyond it keeps that while the frame arithmetic stays within int.
    const double proportion = std::isnan(value) ? 0.0 : juce::jlimit(-1.0, 2.0, (double) value);
    const int frame = filmstripFrame(proportion, numFrames_);

    if (frame != currentFrame_)
    {
        currentFrame_ = frame;
        repaint();
    }
}

void TirnelImage::paint(juce::Graphics& g)
{
    if (numFrames_ == 0)
        return;

    g.drawImage(image_, 0, 0, getWidth(), getHeight(), 0, currentFrame_ * frameHeight_, frameWidth_, frameHeight_);
}

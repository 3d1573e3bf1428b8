#include "TirnelImage.h"

#include <cmath>

TirnelImage::TirnelImage(const juce::String& name)
    : juce::Component(name)
{
}

void TirnelImage::setImage(juce::Image strip, int frames)
{
    strip_.set(std::move(strip), frames);
    repaint();
}

void TirnelImage::setFrameFromValue(float value)
{
    // A frame beyond the strip draws nothing; limiting wild readings (huge levels; NaN reads as silence) to just
    // beyond it keeps that while the frame arithmetic stays within int.
    const double proportion = std::isnan(value) ? 0.0 : juce::jlimit(-1.0, 2.0, (double) value);
    const int frame = strip_.frameFor(proportion);

    if (frame != currentFrame_)
    {
        currentFrame_ = frame;
        repaint();
    }
}

void TirnelImage::paint(juce::Graphics& g)
{
    if (!strip_.isEmpty())
        strip_.draw(g, currentFrame_, 0, 0, getWidth(), getHeight());
}

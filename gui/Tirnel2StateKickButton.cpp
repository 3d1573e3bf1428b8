#include "Tirnel2StateKickButton.h"

Tirnel2StateKickButton::Tirnel2StateKickButton(const juce::String& name)
    : juce::Button(name)
{
    setClickingTogglesState(false);
}

void Tirnel2StateKickButton::setImage(juce::Image strip)
{
    strip_ = std::move(strip);

    if (strip_.isValid())
    {
        frameHeight_ = strip_.getHeight() / 2;
        frameWidth_ = strip_.getWidth();
    }

    repaint();
}

void Tirnel2StateKickButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    if (!strip_.isValid())
        return;

    const int frame = isButtonDown ? 1 : 0;
    g.drawImage(strip_, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight_, frameWidth_, frameHeight_);
}

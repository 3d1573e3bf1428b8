#include "Tirnel2StateButton.h"

Tirnel2StateButton::Tirnel2StateButton(const juce::String& name)
    : juce::Button(name)
{
    setClickingTogglesState(true);
}

void Tirnel2StateButton::setImage(juce::Image strip)
{
    strip_ = std::move(strip);

    if (strip_.isValid())
    {
        frameHeight_ = strip_.getHeight() / 2;
        frameWidth_ = strip_.getWidth();
    }

    repaint();
}

void Tirnel2StateButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    if (!strip_.isValid())
        return;

    const bool on = getClickingTogglesState() ? getToggleState() : isButtonDown;
    const int frame = on ? 1 : 0;
    g.drawImage(strip_, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight_, frameWidth_, frameHeight_);
}

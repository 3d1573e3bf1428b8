#include "TirnelMicSlider2.h"

#include <cmath>

namespace
{
constexpr int padFrames = 33;
constexpr int horizontalTravel = 210;

// Positions are kept in steps of 0.00001, rounded up, in single precision like the values the
// owner stores.
float toPositionStep(float position)
{
    return std::ceil(position * 100000.0f) * 0.00001f;
}

// Whole pixels of travel for a position, rounded up. Positions far outside 0..1 (which only a
// faulty owner passes) are limited first so that the conversion to int stays defined.
int travelPixels(int travel, float position)
{
    if (std::isnan(position))
        return 0;
    return (int) std::ceil((float) travel * juce::jlimit(-1000.0f, 1000.0f, position));
}

// A drag position from the pixels moved; without travel (no geometry yet) the start.
float dragPosition(int pixels, int travel)
{
    if (travel <= 0)
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, toPositionStep((float) pixels / (float) travel));
}
}

TirnelMicSlider2::TirnelMicSlider2(const juce::String& name)
    : juce::Component(name)
{
}

TirnelMicSlider2::~TirnelMicSlider2()
{
    cancelPendingUpdate();
}

void TirnelMicSlider2::setMirroring(bool mirrorX, bool mirrorY)
{
    mirrorX_ = mirrorX;
    mirrorY_ = mirrorY;
}

void TirnelMicSlider2::setImage(juce::Image picture)
{
    strip_.set(std::move(picture), padFrames);
    repaint();
}

void TirnelMicSlider2::setHitSize(int width, int height)
{
    hitWidth_ = width;
    hitHeight_ = height;
}

void TirnelMicSlider2::setGeometry(int originX, int originY, int travelY)
{
    originX_ = originX;
    originY_ = originY;
    travelY_ = travelY;
    travelX_ = horizontalTravel;
}

void TirnelMicSlider2::setValueX(float value, juce::NotificationType notification)
{
    storePosition(posX_, lastX_, mirrorX_ ? 1.0f - value : value, notification);
}

void TirnelMicSlider2::setValueY(float value, juce::NotificationType notification)
{
    storePosition(posY_, lastY_, mirrorY_ ? 1.0f - value : value, notification);
}

void TirnelMicSlider2::storePosition(float& position, float& lastSet, float newPosition,
                                     juce::NotificationType notification)
{
    const float shown = position;
    position = toPositionStep(newPosition);

    // Owners are told only of a change from what was last set here, so a value re-sent after a
    // drag does not come back to the owner as a change.
    if (position != lastSet)
    {
        repaint();
        sendChange(notification);
        lastSet = position;
    }
    else if (position != shown)
    {
        // A drag had moved the microphone since: a preset or the host restoring the value last
        // set must still move the picture back.
        repaint();
    }
}

float TirnelMicSlider2::getValueX() const
{
    return mirrorX_ ? 1.0f - posX_ : posX_;
}

float TirnelMicSlider2::getValueY() const
{
    return mirrorY_ ? 1.0f - posY_ : posY_;
}

void TirnelMicSlider2::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener);
}

void TirnelMicSlider2::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void TirnelMicSlider2::sendChange(juce::NotificationType notification)
{
    if (notification == juce::dontSendNotification)
        return;

    triggerAsyncUpdate();

    if (notification == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
}

bool TirnelMicSlider2::isOnMicrophone(juce::Point<int> position) const
{
    return position.x >= handleX_ && position.x < handleX_ + hitWidth_ && position.y >= handleY_
           && position.y < handleY_ + hitHeight_;
}

void TirnelMicSlider2::mouseDown(const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    dragging_ = isOnMicrophone(position);

    if (dragging_)
    {
        // Where the microphone was grabbed stays under the mouse while it is dragged.
        grabOffsetX_ = originX_ + position.x - handleX_;
        grabOffsetY_ = originY_ + position.y - handleY_;
    }
}

void TirnelMicSlider2::mouseDrag(const juce::MouseEvent& event)
{
    if (dragging_)
    {
        const auto position = event.getPosition();
        posX_ = dragPosition(position.x - grabOffsetX_, travelX_);
        posY_ = dragPosition(position.y - grabOffsetY_, travelY_);
        triggerAsyncUpdate();
    }

    repaint();
}

void TirnelMicSlider2::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!isOnMicrophone(event.getPosition()))
        return;

    setValueX(defaultValueX_, juce::sendNotificationAsync);
    setValueY(defaultValueY_, juce::sendNotificationAsync);
    repaint();
    // Also when the values were already at the defaults, or a drag moved them without the
    // owner's values following yet: the owner stores whatever the pad now holds.
    triggerAsyncUpdate();
}

void TirnelMicSlider2::paint(juce::Graphics& g)
{
    if (strip_.isEmpty())
        return;

    // The hit area follows the picture here, so a press always finds the microphone where it
    // was last drawn.
    handleX_ = originX_ + travelPixels(travelX_, posX_);
    handleY_ = originY_ + travelPixels(travelY_, posY_);

    // The distance picks the frame: the picture itself moves only sideways.
    const int frame = travelPixels(strip_.getNumFrames() - 1, posY_);
    const int width = strip_.getFrameWidth();
    const int x = mirrorX_ ? handleX_ + hitWidth_ - width : handleX_;
    strip_.draw(g, frame, x, originY_, width, strip_.getFrameHeight());
}

void TirnelMicSlider2::handleAsyncUpdate()
{
    // A listener may delete the pad; the rest are then not called.
    juce::Component::BailOutChecker checker(this);
    listeners.callChecked(checker, [this](Listener& listener) { listener.micSliderValueChanged(this); });
}

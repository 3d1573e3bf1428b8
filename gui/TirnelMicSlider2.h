#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The microphone pad: the user drags the microphone picture sideways (its place across the
// speaker) and up and down (its distance). It holds two values in 0..1, accepts drags only on
// the microphone, resets on a double-click there, and tells its listeners asynchronously.
class TirnelMicSlider2 : public juce::Component, public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void micSliderValueChanged(TirnelMicSlider2* pad) = 0;
    };

    explicit TirnelMicSlider2(const juce::String& name);
    ~TirnelMicSlider2() override;

    // A mirrored axis holds 1 - value (a pad for the left cabinet runs right to left). Set it
    // before the values.
    void setMirroring(bool mirrorX, bool mirrorY);

    // A strip of 33 frames, one per step of the distance; a null picture draws nothing.
    void setImage(juce::Image picture);
    void setHitSize(int width, int height);
    void setGeometry(int originX, int originY, int travelY);

    // Notifications as juce::ComboBox sends them: asynchronous for sendNotification and
    // sendNotificationAsync, delivered before returning for sendNotificationSync.
    void setValueX(float value, juce::NotificationType notification);
    void setValueY(float value, juce::NotificationType notification);
    float getValueX() const;
    float getValueY() const;

    // Listeners are called from the last added to the first; null and repeated ones are ignored.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void handleAsyncUpdate() override;

private:
    bool isOnMicrophone(juce::Point<int> position) const;
    void storePosition(float& position, float& lastSet, float newPosition, juce::NotificationType notification);
    void sendChange(juce::NotificationType notification);

    bool mirrorX_ = false;
    bool mirrorY_ = false;
    Filmstrip strip_;
    float defaultValueX_ = 0.5f;
    float defaultValueY_ = 0.0f;
    float posX_ = 0.0f;
    float posY_ = 0.0f;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    int grabOffsetX_ = 0;
    int grabOffsetY_ = 0;
    int handleX_ = 0;
    int handleY_ = 0;
    bool dragging_ = false;
    int hitWidth_ = 0;
    int hitHeight_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    int travelX_ = 0;
    int travelY_ = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelMicSlider2)
};

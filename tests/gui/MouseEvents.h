#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events delivered straight to a component, as if the main mouse had done them there.
namespace mouse
{
inline juce::MouseEvent event(juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                              int clicks = 1, bool dragged = false,
                              juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    static int millis = 1000;
    const auto now = juce::Time((juce::int64) (millis += 10));
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, clicks,
                            dragged);
}

inline void press(juce::Component& target, float x, float y)
{
    target.mouseDown(event(target, {x, y}, {x, y}));
}

inline void release(juce::Component& target, float x, float y)
{
    target.mouseUp(event(target, {x, y}, {x, y}, 1, false, juce::ModifierKeys()));
}

inline void drag(juce::Component& target, float fromX, float fromY, float x, float y)
{
    target.mouseDrag(event(target, {x, y}, {fromX, fromY}, 1, true));
}

inline void doubleClick(juce::Component& target, float x, float y)
{
    target.mouseDoubleClick(event(target, {x, y}, {x, y}, 2));
}

inline void wheel(juce::Component& target, float deltaY)
{
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    target.mouseWheelMove(event(target, {1.0f, 1.0f}, {1.0f, 1.0f}, 0, false, juce::ModifierKeys()), details);
}

// The main mouse acting on a window through its peer, as the display's own events do: the window
// finds the component under the pointer, and counts clicks into double-clicks. Positions are in
// the window's coordinates; each event is a little later than the one before.
class Pointer
{
public:
    explicit Pointer(juce::Component& window) : peer_(*window.getPeer()) {}

    void click(juce::Point<float> at)
    {
        press(at);
        release(at);
    }
    void doubleClick(juce::Point<float> at)
    {
        click(at);
        click(at);
    }
    void press(juce::Point<float> at)
    {
        send(at, juce::ModifierKeys());
        send(at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    }
    void dragTo(juce::Point<float> at) { send(at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)); }
    void release(juce::Point<float> at) { send(at, juce::ModifierKeys()); }
    // Long enough that the next click does not continue the last one.
    void pause() { time_ += 2000; }

private:
    void send(juce::Point<float> at, juce::ModifierKeys buttons)
    {
        time_ += 20;
        juce::ModifierKeys::currentModifiers = buttons;
        peer_.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time_);
    }

    juce::ComponentPeer& peer_;
    juce::int64 time_ = juce::Time::currentTimeMillis();
};
}

/*
 * Records what happened from the moment the witness is made until it is asked: whether the pointer
 * went more than movedDistance from where it was at construction, whether any mouse button went
 * down, and which keys reached the popup's windows. Mouse events come from a global mouse
 * listener, so they are heard wherever they land. Keys come from key listeners that the timer
 * attaches to each newly modal window. Each flag only ever turns from false to true, and
 * madeAChoice combines them. The destructor undoes both kinds of registration.
 */
#include "PopupChoiceWitness.h"

#include <algorithm>

namespace
{
// Further than a hand resting on the mouse moves it.
constexpr float movedDistance = 4.0f;
// Milliseconds between looks for a new popup window; a key pressed in a window before the next
// tick finds it is not heard.
constexpr int listenInterval = 10;

// Home, End and the page keys count as moving to an entry, like the arrows.
bool isNavigationKey(const juce::KeyPress& key)
{
    for (const int code : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                            juce::KeyPress::rightKey, juce::KeyPress::homeKey, juce::KeyPress::endKey,
                            juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey })
        if (key.isKeyCode(code))
            return true;
    return false;
}
}

// The pointer's place now is the reference for moved_, so movement before construction does not
// count.
PopupChoiceWitness::PopupChoiceWitness()
    : start_(juce::Desktop::getInstance().getMainMouseSource().getScreenPosition())
{
    juce::Desktop::getInstance().addGlobalMouseListener(this);
    startTimer(listenInterval);
}

PopupChoiceWitness::~PopupChoiceWitness()
{
    // Stopped first so that no tick adds a listener while the listeners are being removed.
    stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    // A window already deleted has a null SafePointer and is skipped.
    for (auto& window : windows_)
        if (window != nullptr)
            window->removeKeyListener(this);
}

bool PopupChoiceWitness::madeAChoice() const
{
    // Asked right after the popup closed, while the key that closed it is still down.
    if (escaped_ || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::escapeKey))
        return false;
    // Return pressed with no move and no arrow key gives byKey true but navigated_ and moved_
    // false, so the answer is false.
    const bool byKey = chosenByKey_ || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey)
                       || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
    if (byKey)
        return navigated_ || moved_;
    // A click with the pointer 3 px from its start is not a choice; after a move of 5 px it is.
    return pressed_ && moved_;
}

void PopupChoiceWitness::notePointerAt(juce::Point<float> screenPosition)
{
    // Sticky: a pointer that moved away and came back to its start still counts as moved.
    moved_ = moved_ || screenPosition.getDistanceFrom(start_) > movedDistance;
}

void PopupChoiceWitness::mouseMove(const juce::MouseEvent& event) { notePointerAt(event.getScreenPosition().toFloat()); }

void PopupChoiceWitness::mouseDrag(const juce::MouseEvent& event) { notePointerAt(event.getScreenPosition().toFloat()); }

void PopupChoiceWitness::mouseDown(const juce::MouseEvent& event)
{
    notePointerAt(event.getScreenPosition().toFloat());
    // Any button, anywhere on screen, counts as a press.
    pressed_ = true;
}

bool PopupChoiceWitness::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Escape wins over everything in madeAChoice, even a Return pressed earlier.
    if (key.isKeyCode(juce::KeyPress::escapeKey))
        escaped_ = true;
    else if (key.isKeyCode(juce::KeyPress::returnKey) || key.isKeyCode(juce::KeyPress::spaceKey))
        chosenByKey_ = true;
    else if (isNavigationKey(key))
        navigated_ = true;
    // Heard only: the popup acts on the key as ever.
    return false;
}

void PopupChoiceWitness::timerCallback()
{
    // Only the component modal at this tick is looked at; one already in windows_ is skipped, so
    // each window gets a single listener.
    auto* window = juce::Component::getCurrentlyModalComponent();
    if (window == nullptr
        || std::any_of(windows_.begin(), windows_.end(), [window](const auto& heard) { return heard == window; }))
        return;
    window->addKeyListener(this);
    windows_.emplace_back(window);
}

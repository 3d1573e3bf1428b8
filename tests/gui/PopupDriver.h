#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Drives a real popup menu while it runs its modal loop on the test display: steps run one after
// another from the message loop, each once its condition holds, as a user's actions would arrive.
// The pointer and the keys act through the windows' peers, as the display's own events do.
namespace popup
{
// Makes the window the active one: a popup of a program that is not in front closes at once.
inline bool activate(juce::Component& window)
{
    window.toFront(true);
    const auto start = juce::Time::getMillisecondCounter();
    while (!juce::Process::isForegroundProcess() && juce::Time::getMillisecondCounter() - start < 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return juce::Process::isForegroundProcess();
}

// The popup windows open now, the root menu's first.
inline std::vector<juce::Component*> windows()
{
    std::vector<juce::Component*> open;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isVisible())
            open.push_back(c);
    return open;
}

// The entries a popup window shows, top first (separators included).
inline std::vector<juce::Component*> entriesOf(juce::Component& window)
{
    std::vector<juce::Component*> entries;
    for (auto* child : window.getChildren())
        if (child->isVisible())
            entries.push_back(child);
    return entries;
}

inline void sendPointer(juce::Component& window, juce::Point<float> screenPosition, juce::ModifierKeys buttons)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    // The display's own pointer goes there too: the events it sends when windows open and close
    // would otherwise put the program's pointer back where it is.
    juce::Desktop::setMousePosition(screenPosition.roundToInt());
    juce::ModifierKeys::currentModifiers = buttons;
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                       window.getLocalPoint(nullptr, screenPosition),
                                       buttons, juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time += 20);
}

// The pointer moves to a point of the screen over the window.
inline void movePointer(juce::Component& window, juce::Point<float> screenPosition)
{
    sendPointer(window, screenPosition, juce::ModifierKeys());
}

inline void clickAt(juce::Component& window, juce::Point<float> screenPosition)
{
    sendPointer(window, screenPosition, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    sendPointer(window, screenPosition, juce::ModifierKeys());
}

// A key pressed in the window that has the keyboard (the editor's, not the popup's).
inline void pressKey(juce::Component& window, int keyCode)
{
    window.getPeer()->handleKeyPress(juce::KeyPress(keyCode));
}

class Script : private juce::Timer
{
public:
    // Runs each action once its condition holds and the one before has run.
    Script& then(std::function<bool()> when, std::function<void()> action)
    {
        steps_.emplace_back(std::move(when), std::move(action));
        return *this;
    }
    Script& then(std::function<void()> action)
    {
        return then([] { return true; }, std::move(action));
    }
    // Starts before the popup is shown; a popup still open when the steps are done, or after a
    // generous wait, is dismissed, so that a test never hangs.
    void start()
    {
        started_ = juce::Time::getMillisecondCounter();
        startTimer(5);
    }
    ~Script() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() - started_ > 10000)
            steps_.clear();
        if (steps_.empty())
        {
            stopTimer();
            juce::PopupMenu::dismissAllActiveMenus();
            return;
        }
        if (!steps_.front().first())
            return;
        auto action = std::move(steps_.front().second);
        steps_.pop_front();
        action();
    }

    std::deque<std::pair<std::function<bool()>, std::function<void()>>> steps_;
    juce::uint32 started_ = 0;
};

// Holds until the popup has been open for a while: a popup takes no release of a button as a
// choice in the first quarter second after it opens.
inline std::function<bool()> openFor(int milliseconds)
{
    auto since = std::make_shared<juce::uint32>(0);
    return [since, milliseconds] {
        if (windows().empty())
            return false;
        if (*since == 0)
            *since = juce::Time::getMillisecondCounter();
        return juce::Time::getMillisecondCounter() - *since >= static_cast<juce::uint32>(milliseconds);
    };
}
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What the user did while a popup menu was open, which tells an entry the user chose from one the
// popup took by itself. A popup that opens under the pointer highlights the entry there, and takes
// that entry when it believes that a mouse button held since it opened has been let go: when the
// release of a click reaches the program only later (it reads the button again at the next key
// press), Escape then chooses the highlighted entry. A choice counts when the user moved to the
// entry (the pointer moved, or the arrow keys) and then clicked or pressed Return or Space; Escape
// never chooses. Made just before the popup is shown, on the message thread.
class PopupChoiceWitness : private juce::MouseListener, private juce::KeyListener, private juce::Timer
{
public:
    PopupChoiceWitness();
    ~PopupChoiceWitness() override;

    // Whether the entry the popup has just returned was the user's choice.
    bool madeAChoice() const;

private:
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    // Listens to the keys of each popup window (a sub-menu is one of its own) once it is up.
    void timerCallback() override;
    void notePointerAt(juce::Point<float> screenPosition);

    juce::Point<float> start_;
    bool moved_ = false;
    bool pressed_ = false;
    bool navigated_ = false;
    bool chosenByKey_ = false;
    bool escaped_ = false;
    std::vector<juce::Component::SafePointer<juce::Component>> windows_;

    JUCE_DECLARE_NON_COPYABLE(PopupChoiceWitness)
};

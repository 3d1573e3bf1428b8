#pragma once

#include "Tirnel2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's message box: a 486 x 200 picture with an icon, a centred message and OK, or OK
// and CANCEL. It sits hidden among its owner's children; show makes it the modal component and
// returns at once, and the answer arrives through okClicked or cancelClicked.
class TirnelAlertComponent : public juce::Component,
                             public juce::Button::Listener
{
public:
    explicit TirnelAlertComponent(const juce::String& name);
    ~TirnelAlertComponent() override;

    // Shown from the next show on; nothing is reset by hide.
    virtual void setMessage(const juce::String& text);
    // One button (OK) or two (OK and CANCEL); icon type 4 has its own icon, every other type
    // the common one. Any other button count changes nothing.
    virtual void show(int buttonCount, int iconType);
    virtual void hide();
    virtual void okClicked();
    virtual void cancelClicked();
    // Set when the box is shown over a modal parent, which it then suspends while shown.
    virtual void setParentModal(bool parentModal);

    int getIconType() const { return iconType_; }

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;

protected:
    // Decodes the icon of a type; called only when the type changes.
    virtual juce::Image loadIcon(int iconType);

private:
    juce::Image backgroundImage_;
    juce::Image iconImage_;
    bool parentModal_ = false;
    int iconType_ = 1;
    int okImageType_ = 1;
    int cancelImageType_ = 3;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Tirnel2StateKickButton> okButton_;
    std::unique_ptr<Tirnel2StateKickButton> cancelButton_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelAlertComponent)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's drop-down selector. It acts like juce::ComboBox for the mouse, the keyboard, its
// selection and its notifications, but draws a flat box with its text over the whole box and no
// arrow, so that it sits on the editor's background picture.
class ComboBoxCustom : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::Label::Listener,
                       public juce::Value::Listener,
                       public juce::AsyncUpdater
{
public:
    // The same ids as juce::ComboBox's, so colours set for either apply.
    enum ColourIds
    {
        textColourId = 0x1000a00,
        backgroundColourId = 0x1000b00,
        outlineColourId = 0x1000c00
    };

    struct ItemInfo
    {
        juce::String text; // never empty
        int id = 0;        // never 0: 0 means "nothing selected"
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void comboBoxChanged(ComboBoxCustom* box) = 0;
    };

    explicit ComboBoxCustom(const juce::String& name = {});
    ~ComboBoxCustom() override;

    void addItem(const juce::String& text, int id);
    int getNumItems() const noexcept;

    int getSelectedId() const noexcept;
    int getSelectedItemIndex() const;
    void setSelectedId(int id, juce::NotificationType notification = juce::sendNotificationAsync);
    void setSelectedItemIndex(int index,
                              juce::NotificationType notification = juce::sendNotificationAsync);
    // Assigning this value from outside selects the id it holds (with an asynchronous notification).
    juce::Value& getSelectedIdAsValue() noexcept { return currentId; }

    juce::String getText() const;
    juce::String getItemText(int index) const;
    int getItemId(int index) const noexcept;
    int indexOfItemId(int id) const noexcept;

    void setEditableText(bool isEditable);
    bool isTextEditable() const noexcept;
    void setJustificationType(juce::Justification justification);
    juce::Justification getJustificationType() const noexcept;
    void setTextWhenNothingSelected(const juce::String& text);
    juce::String getTextWhenNothingSelected() const { return textWhenNothingSelected; }
    juce::String getTextWhenNoChoicesAvailable() const { return noChoicesMessage; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    bool isPopupActive() const noexcept { return menuActive; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void colourChanged() override;
    virtual void showPopup();

    void setTooltip(const juce::String& newTooltip) override;
    void labelTextChanged(juce::Label* labelThatHasChanged) override;
    void valueChanged(juce::Value& value) override;
    void handleAsyncUpdate() override;

private:
    // Where the popup menu's answer arrives (0 when it was dismissed without a choice); not
    // called at all when the box was deleted first.
    static void menuFinished(int result, ComboBoxCustom* box);

    const ItemInfo* getItemForId(int id) const noexcept;
    const ItemInfo* getItemForIndex(int index) const noexcept;
    bool selectIfEnabled(int index);
    bool nudgeSelectedItem(int delta);
    void sendChange(juce::NotificationType notification);

    juce::OwnedArray<ItemInfo> items;
    juce::Value currentId;
    int lastCurrentId = 0;
    bool isButtonDown = false;
    bool menuActive = false;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<juce::Label> label;
    juce::String textWhenNothingSelected;
    juce::String noChoicesMessage;

    enum class LabelEditability { unknown, editable, notEditable };
    LabelEditability labelEditability = LabelEditability::unknown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ComboBoxCustom)
};

/*
 * Keeps a list of text-and-id items, shows the chosen item's text in a child label, and mirrors
 * the chosen id in the juce::Value currentId, so a shared Value and the box follow each other.
 * Every selection change goes through setSelectedId(), which updates the label, lastCurrentId and
 * currentId, then notifies listeners through the async updater. This includes arrow keys, menu
 * choices and outside writes to the Value. showPopup() builds a fresh menu each time, and
 * menuActive stops a second one from opening until menuFinished() runs. lookAndFeelChanged()
 * rebuilds the label, so label exists only after the constructor has called it.
 */
#include "ComboBoxCustom.h"

ComboBoxCustom::ComboBoxCustom(const juce::String& name)
    : juce::Component(name), noChoicesMessage(juce::translate("(no choices)"))
{
    // The label is created here, before the Value listener can reach setSelectedId(), which uses
    // it.
    setRepaintsOnMouseActivity(true);
    lookAndFeelChanged();
    currentId.addListener(this);
}

ComboBoxCustom::~ComboBoxCustom()
{
    currentId.removeListener(this);

    // The menu's callback is bound to this box and will be skipped; the menu itself must not
    // stay on screen offering choices for a box that is gone.
    if (menuActive)
        juce::PopupMenu::dismissAllActiveMenus();

    label.reset();
}

void ComboBoxCustom::addItem(const juce::String& text, int id)
{
    // These checks vanish in release builds. A duplicate id is then still added: getItemForId()
    // finds the later item, while indexOfItemId() finds the earlier one. Empty text is silently
    // dropped.
    jassert(id != 0);
    jassert(getItemForId(id) == nullptr);

    // Id 0 means "nothing selected" and is the menu's answer for "no choice": such an item could
    // never be chosen.
    if (text.isNotEmpty() && id != 0)
        items.add(new ItemInfo{text, id});
}

int ComboBoxCustom::getNumItems() const noexcept { return items.size(); }

const ComboBoxCustom::ItemInfo* ComboBoxCustom::getItemForId(int id) const noexcept
{
    // Searches from the end, so among duplicate ids the last added wins.
    if (id != 0)
        for (int i = items.size(); --i >= 0;)
            if (items.getUnchecked(i)->id == id)
                return items.getUnchecked(i);

    return nullptr;
}

const ComboBoxCustom::ItemInfo* ComboBoxCustom::getItemForIndex(int index) const noexcept
{
    // OwnedArray's operator[] gives nullptr for an index out of range, so index -1 yields empty
    // text and id 0 in the two getters below.
    return items[index];
}

juce::String ComboBoxCustom::getItemText(int index) const
{
    if (const auto* item = getItemForIndex(index))
        return item->text;

    return {};
}

int ComboBoxCustom::getItemId(int index) const noexcept
{
    if (const auto* item = getItemForIndex(index))
        return item->id;

    return 0;
}

int ComboBoxCustom::indexOfItemId(int id) const noexcept
{
    if (id != 0)
        for (int i = 0; i < items.size(); ++i)
            if (items.getUnchecked(i)->id == id)
                return i;

    return -1;
}

int ComboBoxCustom::getSelectedId() const noexcept
{
    // A label edited to another text means the box no longer shows the item.
    if (const auto* item = getItemForId(currentId.getValue()))
        if (getText() == item->text)
            return item->id;

    return 0;
}

int ComboBoxCustom::getSelectedItemIndex() const
{
    // With no match the index is -1 and getItemText(-1) is empty. So an empty label keeps -1, and
    // a label edited away from the item's text also gives -1.
    auto index = indexOfItemId(currentId.getValue());

    if (getText() != getItemText(index))
        index = -1;

    return index;
}

void ComboBoxCustom::setSelectedId(int id, juce::NotificationType notification)
{
    const auto* item = getItemForId(id);
    const auto newText = item != nullptr ? item->text : juce::String();

    // Selecting the same id again with unchanged text does nothing and sends nothing. An id not in
    // the list still clears the label and is stored as it is.
    if (lastCurrentId != id || label->getText() != newText)
    {
        label->setText(newText, juce::dontSendNotification);
        // Set before currentId so that valueChanged(), reacting to the assignment below, finds
        // them equal and does not select again.
        lastCurrentId = id;
        currentId = id;

        repaint(); // shows or hides the text for "nothing selected"

        sendChange(notification);
    }
}

void ComboBoxCustom::setSelectedItemIndex(int index, juce::NotificationType notification)
{
    // An index out of range gives id 0, which clears the selection.
    setSelectedId(getItemId(index), notification);
}

bool ComboBoxCustom::selectIfEnabled(int index)
{
    // Every item is enabled; the check keeps the meaning of "the next selectable item".
    if (getItemForIndex(index) == nullptr)
        return false;

    setSelectedItemIndex(index);
    return true;
}

bool ComboBoxCustom::nudgeSelectedItem(int delta)
{
    // With nothing selected (-1), +1 starts at item 0 and -1 starts at -2, which is out of range,
    // so nothing moves. At either end of the list it returns false.
    for (int i = getSelectedItemIndex() + delta; juce::isPositiveAndBelow(i, getNumItems()); i += delta)
        if (selectIfEnabled(i))
            return true;

    return false;
}

void ComboBoxCustom::valueChanged(juce::Value&)
{
    // Only outside writes to the Value get through; the box's own assignment in setSelectedId()
    // already matches lastCurrentId.
    if (lastCurrentId != static_cast<int>(currentId.getValue()))
        setSelectedId(currentId.getValue());
}

juce::String ComboBoxCustom::getText() const { return label->getText(); }

void ComboBoxCustom::setEditableText(bool isEditable)
{
    if (label->isEditableOnSingleClick() != isEditable || label->isEditableOnDoubleClick() != isEditable)
    {
        label->setEditable(isEditable, isEditable, false);
        labelEditability = isEditable ? LabelEditability::editable : LabelEditability::notEditable;
        setWantsKeyboardFocus(!isEditable);
        resized();
    }
}

bool ComboBoxCustom::isTextEditable() const noexcept { return label->isEditable(); }

void ComboBoxCustom::setJustificationType(juce::Justification justification)
{
    // juce::Label repaints itself only when the justification really changes.
    label->setJustificationType(justification);
}

juce::Justification ComboBoxCustom::getJustificationType() const noexcept
{
    return label->getJustificationType();
}

void ComboBoxCustom::setTextWhenNothingSelected(const juce::String& text)
{
    if (textWhenNothingSelected != text)
    {
        textWhenNothingSelected = text;
        repaint();
    }
}

void ComboBoxCustom::setTooltip(const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip(newTooltip);
    label->setTooltip(newTooltip);
}

void ComboBoxCustom::addListener(Listener* listener) { listeners.add(listener); }

void ComboBoxCustom::removeListener(Listener* listener) { listeners.remove(listener); }

// Text typed into the label reaches listeners the same way as a selection, asynchronously.
void ComboBoxCustom::labelTextChanged(juce::Label*) { triggerAsyncUpdate(); }

void ComboBoxCustom::handleAsyncUpdate()
{
    // If a listener deletes the box, the checker stops the remaining calls.
    juce::Component::BailOutChecker checker(this);
    listeners.callChecked(checker, [this](Listener& l) { l.comboBoxChanged(this); });
}

void ComboBoxCustom::sendChange(juce::NotificationType notification)
{
    // Async leaves the call to the message loop. Sync triggers and then handles it at once, so
    // listeners have run before this returns. A pending label-edit update is merged into the same
    // call.
    if (notification != juce::dontSendNotification)
        triggerAsyncUpdate();

    if (notification == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
}

void ComboBoxCustom::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));

    // The outline marks the boxes that do not have the keyboard focus.
    if (!(isEnabled() && hasKeyboardFocus(false)))
    {
        g.setColour(findColour(outlineColourId));
        g.drawRect(0, 0, getWidth(), getHeight(), 1);
    }

    // Drawn at half alpha, and only while the label is empty and not being edited. The line count
    // is label height over font height, at least 1. For example, a 40-pixel box gets font 13 and
    // 40 / 13 truncates to 3 lines.
    if (textWhenNothingSelected.isNotEmpty() && label->getText().isEmpty() && !label->isBeingEdited())
    {
        const auto font = label->getFont();
        g.setColour(findColour(textColourId).withMultipliedAlpha(0.5f));
        g.setFont(font);
        g.drawFittedText(textWhenNothingSelected, label->getBounds().reduced(2, 1),
                         label->getJustificationType(),
                         juce::jmax(1, static_cast<int>(static_cast<float>(label->getHeight())
                                                        / font.getHeight())));
    }
}

void ComboBoxCustom::resized()
{
    // A zero-sized box would get a zero font, so layout waits for a real size.
    if (getWidth() > 0 && getHeight() > 0)
    {
        label->setBounds(getLocalBounds());
        // Font height is 0.85 x box height, capped at 13: a 12-pixel box gets 10.2, a 20-pixel box
        // gets 13.
        label->setFont(juce::Font(juce::jmin(0.85f * static_cast<float>(getHeight()), 13.0f)));
    }
}

void ComboBoxCustom::enablementChanged() { repaint(); }

void ComboBoxCustom::colourChanged() { lookAndFeelChanged(); }

void ComboBoxCustom::parentHierarchyChanged() { lookAndFeelChanged(); }

void ComboBoxCustom::lookAndFeelChanged()
{
    // Runs on every colour and parent change too, so the label is rebuilt each time.
    repaint();

    {
        auto newLabel = std::make_unique<juce::Label>(juce::String(), juce::String());

        if (label != nullptr)
        {
            newLabel->setEditable(label->isEditable());
            newLabel->setJustificationType(label->getJustificationType());
            newLabel->setTooltip(label->getTooltip());
            newLabel->setText(label->getText(), juce::dontSendNotification);
        }

        // After the swap, newLabel owns the old label, which is destroyed when the block ends; the
        // new one carries over its editability, justification, tooltip and text.
        std::swap(label, newLabel);
    }

    addAndMakeVisible(label.get());

    const auto newEditability = label->isEditable() ? LabelEditability::editable
                                                    : LabelEditability::notEditable;

    if (newEditability != labelEditability)
    {
        labelEditability = newEditability;
        // An editable label takes keyboard focus itself; the box wants focus only while the label
        // cannot be edited.
        setWantsKeyboardFocus(labelEditability == LabelEditability::notEditable);
    }

    label->addListener(this);
    // Clicks on the label reach this box's mouse handlers with the label as eventComponent, which
    // the checks in mouseDown() and mouseUp() rely on.
    label->addMouseListener(this, false);

    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::textColourId, findColour(textColourId));

    label->setColour(juce::TextEditor::textColourId, findColour(textColourId));
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::TextEditor::highlightColourId, findColour(juce::TextEditor::highlightColourId));
    label->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);

    resized();
}

bool ComboBoxCustom::keyPressed(const juce::KeyPress& key)
{
    // KeyPress == keyCode matches only without modifier keys.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
    {
        // Returns true even at the list ends, so the key is not passed on to the parent.
        nudgeSelectedItem(-1);
        return true;
    }

    if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        nudgeSelectedItem(1);
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        showPopup();
        return true;
    }

    return false;
}

bool ComboBoxCustom::keyStateChanged(bool isKeyDown)
{
    // Only key-state changes of the keys this box uses are kept from the parent.
    return isKeyDown
           && (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::upKey)
               || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::leftKey)
               || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::downKey)
               || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::rightKey));
}

void ComboBoxCustom::focusGained(FocusChangeType) { repaint(); }

void ComboBoxCustom::focusLost(FocusChangeType) { repaint(); }

void ComboBoxCustom::showPopup()
{
    // Mouse and key handlers call this directly: one open menu per box.
    if (menuActive)
        return;

    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());

    if (items.isEmpty())
    {
        // Disabled, so this placeholder can never come back as a result.
        menu.addItem(1, noChoicesMessage, false, false);
    }
    else
    {
        const auto selectedId = getSelectedId();

        for (const auto* item : items)
            menu.addItem(item->id, item->text, true, item->id == selectedId);
    }

    menuActive = true;

    // Item height follows the box, within what stays readable and fits on screen.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withItemThatMustBeVisible(getSelectedId())
                             .withMinimumWidth(getWidth())
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(juce::jlimit(12, 24, getHeight()));

    // forComponent passes a safe pointer, so the callback gets nullptr if the box has been deleted
    // meanwhile.
    menu.showMenuAsync(options, juce::ModalCallbackFunction::forComponent(menuFinished, this));
}

void ComboBoxCustom::menuFinished(int result, ComboBoxCustom* box)
{
    if (box == nullptr)
        return;

    box->menuActive = false;

    // Result 0 means the menu was dismissed without a choice.
    if (result != 0)
        box->setSelectedId(result, juce::sendNotificationAsync);
}

void ComboBoxCustom::mouseDown(const juce::MouseEvent& e)
{
    // Keeps drag events coming while the button is held: the first after 300 ms, then every 50 ms
    // (see mouseDrag).
    beginDragAutoRepeat(300);

    // A popup-menu click, such as the right button, does not count as a press.
    isButtonDown = isEnabled() && !e.mods.isPopupMenu();

    // A click on an editable label is left to the label for editing instead of opening the menu.
    if (isButtonDown && (e.eventComponent == this || !label->isEditable()))
        showPopup();
}

void ComboBoxCustom::mouseDrag(const juce::MouseEvent& e)
{
    beginDragAutoRepeat(50);

    // Repeated calls are harmless: showPopup() returns while a menu is open.
    if (isButtonDown && e.mouseWasDraggedSinceMouseDown())
        showPopup();
}

void ComboBoxCustom::mouseUp(const juce::MouseEvent& e2)
{
    if (isButtonDown)
    {
        isButtonDown = false;
        repaint();

        const auto e = e2.getEventRelativeTo(this);

        // Opens the menu only if the button is released inside the box, under the same label rule
        // as mouseDown().
        if (reallyContains(e.getPosition(), true) && (e2.eventComponent == this || !label->isEditable()))
            showPopup();
    }
}

void ComboBoxCustom::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel never changes the selection. A turn over the label reaches this box twice: as the
    // label's nearest enabled ancestor, and as the label's mouse listener. Only the first goes on,
    // so the parent sees each turn once (when this box is disabled the label passes it straight up).
    if (e.eventComponent == this)
        juce::Component::mouseWheelMove(e, wheel);
}

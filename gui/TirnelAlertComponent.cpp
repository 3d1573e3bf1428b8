/*
 * Builds its pictures, message label and two kick buttons once. Both buttons report to
 * buttonClicked, which sends them on to okClicked or cancelClicked, and both of those simply hide.
 * show lays the buttons out for the count asked and enters the modal state. When the box is marked
 * parent-modal, show first suspends the parent, and hide undoes these steps in reverse order. The
 * icon is decoded again only when its type changes.
 */
#include "TirnelAlertComponent.h"

#include "DialogPictures.h"
#include "DspMath.h"
#include "MessageText.h"
#include "ModalState.h"

TirnelAlertComponent::TirnelAlertComponent(const juce::String& name)
    : juce::Component(name)
{
    backgroundImage_ = DialogPictures::load(Picture::dialogBackground);
    DialogPictures::setSizeFrom(*this, backgroundImage_, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
    iconImage_ = DialogPictures::load(Picture::messageIcon);

    titleText_ = std::make_unique<MessageText>("titleText_");
    titleText_->setJustificationType(juce::Justification::centred);
    titleText_->setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(*titleText_);

    okButton_ = std::make_unique<Tirnel2StateKickButton>("OK");
    okButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(okImageType_)));
    addAndMakeVisible(*okButton_);
    okButton_->addListener(this);

    cancelButton_ = std::make_unique<Tirnel2StateKickButton>("CANCEL");
    cancelButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(cancelImageType_)));
    addAndMakeVisible(*cancelButton_);
    cancelButton_->addListener(this);

    // The box is hidden until show.
    setVisible(false);
}

TirnelAlertComponent::~TirnelAlertComponent()
{
    okButton_->removeListener(this);
    cancelButton_->removeListener(this);
}

void TirnelAlertComponent::setMessage(const juce::String& text)
{
    titleText_->setText(text, juce::dontSendNotification);
}

void TirnelAlertComponent::show(int buttonCount, int iconType)
{
    // This returns before any modal state is touched, so a rejected call leaves everything as it
    // was.
    if (buttonCount != 1 && buttonCount != 2)
        return;
    // The parent gives up its modal state before the box takes it.
    if (parentModal_)
        ModalState::suspendParent(*this);
    ModalState::enter(*this);

    // iconType_ starts at 1, which matches the icon the constructor loaded. So show(1, 1) decodes
    // nothing, and show(1, 4) loads the type-4 icon once.
    if (iconType != iconType_)
    {
        iconType_ = iconType;
        iconImage_ = loadIcon(iconType);
        repaint();
    }

    // The message spans x 6 to 478 of the 486-wide picture, above the buttons at y 154.
    titleText_->setBounds(6, 56, 472, 92);
    if (buttonCount == 2)
    {
        // The two buttons sit at 129 to 237 and 248 to 356, 11 px apart.
        okButton_->setBounds(129, 154, 108, 30);
        cancelButton_->setBounds(248, 154, 108, 30);
        cancelButton_->setVisible(true);
    }
    else
    {
        // The lone OK button spans 189 to 297, so its centre is 243, half of 486.
        okButton_->setBounds(189, 154, 108, 30);
        cancelButton_->setVisible(false);
    }
    setVisible(true);
}

void TirnelAlertComponent::hide()
{
    // The box leaves its own modal state before the parent gets its state back. Focus is returned
    // only after the box is hidden.
    ModalState::exit(*this);
    if (parentModal_)
        ModalState::restoreParent(*this);
    setVisible(false);
    ModalState::returnFocus(*this);
}

void TirnelAlertComponent::okClicked() { hide(); }

void TirnelAlertComponent::cancelClicked() { hide(); }

void TirnelAlertComponent::setParentModal(bool parentModal) { parentModal_ = parentModal; }

juce::Image TirnelAlertComponent::loadIcon(int iconType)
{
    return DialogPictures::load(iconType == 4 ? Picture::messageIconType4 : Picture::messageIcon);
}

void TirnelAlertComponent::paint(juce::Graphics& g)
{
    g.drawImageAt(backgroundImage_, 0, 0);
    // The icon is centred: in a 486-wide box, an icon 64 px wide is drawn at x = 243 - 32 = 211.
    const int x = roundToNearestInt(static_cast<float>(getWidth()) * 0.5f) - iconImage_.getWidth() / 2;
    g.drawImageAt(iconImage_, x, 12);
}

// A button that is neither OK nor CANCEL is ignored.
void TirnelAlertComponent::buttonClicked(juce::Button* button)
{
    if (button == okButton_.get())
        okClicked();
    else if (button == cancelButton_.get())
        cancelClicked();
}

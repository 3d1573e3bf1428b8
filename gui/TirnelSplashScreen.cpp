/*
 * Shows the about picture stretched over the component, with a version label on top; it stays
 * hidden until show(). show enters the modal state before becoming visible. hide leaves the modal
 * state, hides the component and only then returns focus.
 */
#include "TirnelSplashScreen.h"

#include "DialogPictures.h"
#include "ModalState.h"

TirnelSplashScreen::TirnelSplashScreen(const juce::String& name) : juce::Component(name)
{
    backgroundImage_ = DialogPictures::load(Picture::aboutPicture);
    DialogPictures::setSizeFrom(*this, backgroundImage_, DialogPictures::aboutWidth, DialogPictures::aboutHeight);

    versionLabel_ = std::make_unique<juce::Label>("versionLabel_", juce::String());
    versionLabel_->setJustificationType(juce::Justification::bottomLeft);
    versionLabel_->setColour(juce::Label::textColourId, juce::Colours::black);
    versionLabel_->setBounds(85, 105, 100, 16);
    addAndMakeVisible(*versionLabel_);

    setVisible(false);
}

TirnelSplashScreen::~TirnelSplashScreen() = default;

void TirnelSplashScreen::show()
{
    ModalState::enter(*this);
    setVisible(true);
}

void TirnelSplashScreen::hide()
{
    ModalState::exit(*this);
    setVisible(false);
    ModalState::returnFocus(*this);
}

void TirnelSplashScreen::setVersionText(const juce::String& text)
{
    versionLabel_->setText(text, juce::dontSendNotification);
}

void TirnelSplashScreen::mouseDown(const juce::MouseEvent&) { hide(); }

void TirnelSplashScreen::paint(juce::Graphics& g)
{
    // A picture that did not load leaves the component unpainted rather than filled.
    if (backgroundImage_.isValid())
        g.drawImage(backgroundImage_, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage_.getWidth(),
                    backgroundImage_.getHeight());
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about box: a 460 x 381 picture with a version line, modal while shown and closed by a
// mouse press on the picture (the version line is a label of its own and does not close it).
class TirnelSplashScreen : public juce::Component
{
public:
    explicit TirnelSplashScreen(const juce::String& name);
    ~TirnelSplashScreen() override;

    virtual void show();
    virtual void hide();
    void setVersionText(const juce::String& text);

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    juce::Image backgroundImage_;
    std::unique_ptr<juce::Label> versionLabel_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelSplashScreen)
};

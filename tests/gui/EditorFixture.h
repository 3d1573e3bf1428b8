#pragma once

#include "DurovexCorvantisAudioProcessor.h"
#include "DurovexCorvantisAudioProcessorEditor.h"
#include "EditorOptionsMenu.h"
#include "FindByName.h"
#include "MenuTestFolder.h"
#include "TirnelOverwriteComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A prepared processor with its preset folder in a temporary folder, and an editor on it whose
// 50 ms timer is stopped: the tests run its ticks themselves (timerCallback).
namespace editortest
{
// Counts what the host hears: one call per parameter change sent with notification, and the
// times it is told that the state changed otherwise.
class HostListener : public juce::AudioProcessorListener
{
public:
    std::vector<int> changedIndices;
    int stateChanges = 0;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        changedIndices.push_back(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++stateChanges; }
};

inline void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }

class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        processor.setPresetFolder(presets.root());
        processor.prepareToPlay(44100.0, 512);
    }

    ~EditorFixture() override
    {
        editor.reset();
        processor.removeListener(&host);
    }

    void openEditor()
    {
        editor = std::make_unique<DurovexCorvantisAudioProcessorEditor>(processor);
        editor->stopTimer();
        processor.addListener(&host);
    }

    template <class Control>
    Control& control(const juce::String& name)
    {
        auto* c = dynamic_cast<Control*>(findByName(*editor, name));
        if (c == nullptr)
            throw std::runtime_error(("no control " + name).toStdString());
        return *c;
    }

    // A click as the user makes it: a two-state button flips first, then the editor hears it.
    void click(const juce::String& name)
    {
        auto& button = control<juce::Button>(name);
        if (button.getClickingTogglesState())
            button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
        else
            editor->buttonClicked(&button);
    }

    void clearRefreshFlags()
    {
        for (int f = 0; f < static_cast<int>(RefreshFlag::count); ++f)
            processor.clearRefreshFlag(static_cast<RefreshFlag>(f));
    }

    bool anyRefreshFlagRaised() const
    {
        for (int f = 0; f < static_cast<int>(RefreshFlag::count); ++f)
            if (processor.isRefreshFlagRaised(static_cast<RefreshFlag>(f)))
                return true;
        return false;
    }

    // Every parameter's value, to show afterwards that nothing changed any of them.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (int i = 0; i < ParameterTable::size; ++i)
            values.push_back(processor.getParameter(i));
        return values;
    }

    void expectParameterValues(const std::vector<float>& expected)
    {
        for (int i = 0; i < ParameterTable::size; ++i)
            EXPECT_EQ(processor.getParameter(i), expected[(size_t) i]) << "parameter " << i;
    }

    // Opens the editor on that preset, then moves a knob as a user would: the preset menu then
    // shows the name with the modified marker.
    void openEditorThenMoveAKnob(const juce::String& presetPath, float ampLow)
    {
        processor.setCurrentPresetPath(presetPath);
        openEditor();
        editor->timerCallback();
        processor.setParameter(11, ampLow);
        editor->timerCallback();
    }

    // "Save Preset" over the preset in use, the overwrite question answered with OK; false when
    // no question was asked.
    bool saveOverThePresetInUse()
    {
        editor->performOptionsMenuItem(EditorOptionsMenu::savePreset);
        auto& question = control<TirnelOverwriteComponent>("overwritePresetComponent_");
        if (!question.isVisible())
            return false;
        question.okClicked();
        return true;
    }
    // Writes the processor's preset (its active channel) to a file of the preset folder.
    juce::File writePreset(const juce::String& relativePath)
    {
        const juce::File file = presets.root().getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        processor.createStateXml(true)->writeTo(file);
        return file;
    }

    MenuTestFolder presets;
    DurovexCorvantisAudioProcessor processor;
    HostListener host;
    std::unique_ptr<DurovexCorvantisAudioProcessorEditor> editor;
};
}

#pragma once

#include "PresetFileWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's options menu behind its file button, and the texts and places its items use.
namespace EditorOptionsMenu
{
enum ItemId
{
    savePreset = 1,
    savePresetAs = 2,
    goToPresetFolder = 3,
    lockInputChannel = 4,
    userManual = 5,
    website = 6
};

// Built at each press, so that the tick of "Lock Input Channel" follows the lock.
juce::PopupMenu create(bool inputChannelLocked);

// <user documents>/Tirnel/User Manuals/DurovexCorvantis Manual.pdf
juce::File userManualFile();
juce::URL websiteAddress();
juce::String downloadPageAddress();

juce::String newerVersionMessage(const juce::String& presetPath);
juce::String missingManualMessage(const juce::File& manual);
juce::String unavailablePresetFolderMessage(const juce::File& folder);
// The manual or the preset folder (what: "user manual", "preset folder") is there, but no
// application on this desktop opens it, or the one that does failed.
juce::String noApplicationMessage(const juce::String& what, const juce::File& target);
juce::String openFailedMessage(const juce::String& what, const juce::File& target);
juce::String overwriteQuestion(const juce::String& relativePath);
// A file whose path the program could not store as it is (its name holds bytes that are not
// text, or control characters, or the path is too long).
juce::String unstorablePathMessage(const juce::String& path);
// A preset that was not saved (outcome anything but written), named by its path in the preset
// folder, and why.
juce::String saveFailedMessage(const juce::String& path, PresetFileWriter::Outcome outcome);
// OK in the save panel with no name typed.
juce::String noPresetNameMessage();
// A preset file that could not be read (not a preset of ours, or damaged).
juce::String unreadablePresetMessage(const juce::String& path);
// A refusal names the file (its name or path, in double quotes, on a line of its own) above the
// reason, so that it is not read as being about the file a menu shows.
juce::String refusalMessage(const juce::String& named, const juce::String& reason);
// An impulse-response file refused for the reason, named by its file name: what the menu, the
// arrows and the file panel say alike.
juce::String irRefusalMessage(const juce::String& path, const juce::String& reason);
extern const char* const irPathTooLongMessage;
extern const char* const unrecognisedWavMessage;
}

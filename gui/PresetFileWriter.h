#pragma once

#include <juce_core/juce_core.h>

// How a preset file is written: whole or not at all. The text goes to a temporary file beside
// the preset, named as JUCE names them ("<name>_temp<hex>.<extension>"), which then takes the
// preset's place; a save that fails or is cut short leaves the previous preset as it was.
namespace PresetFileWriter
{
enum class Outcome
{
    written,
    // The path breaks the rule for stored paths: it would not read back as written.
    unstorablePath,
    // The name, or the name of the temporary file written first, is longer than the file
    // system takes.
    nameTooLong,
    // A folder has the preset's name.
    folderInTheWay,
    // The folder is missing and cannot be made, or cannot be written to.
    folderNotWritable,
    diskFull,
    // Anything else the system reported.
    failed
};

// Whether a preset can be saved under target in the preset folder, by its path alone: written
// when it can, else why not. Checked before anything is written, by everything that saves.
Outcome checkName(const juce::File& presetFolder, const juce::File& target);
// Writes the element to target through the given temporary file, which is removed when the write
// fails. Makes target's folder first when it is missing. Does not check the name.
Outcome write(const juce::XmlElement& preset, const juce::File& target, const juce::File& temporary);
// The temporary file JUCE's writers would use for target now.
juce::File temporaryFileFor(const juce::File& target);
// True for the name of a temporary file as JUCE names them for a file of any name: left behind
// by a save cut short, it is not a preset of its own.
bool isLeftoverTemporary(const juce::String& fileName);
}

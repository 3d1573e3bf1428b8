#pragma once

#include <juce_core/juce_core.h>

// How a preset file is written: whole or not at all. The text goes to a temporary file beside
// the file written, hidden and named as no preset can be (".<name>.tmp<8 hexadecimal digits>",
// the name shortened before its extension where that would pass the file system's limit),
// which then takes the file's place; a save that fails or is cut short leaves the previous
// preset as it was, and whatever it left behind is hidden from every list, as dot files are.
namespace PresetFileWriter
{
enum class Outcome
{
    written,
    // The path breaks the rule for stored paths: it would not read back as written.
    unstorablePath,
    // A name is longer than the file system takes.
    nameTooLong,
    // A name on the way begins with '.': hidden, it would never be listed.
    hiddenName,
    // A name typed with '/', which would make folders instead of naming a preset.
    separatorInName,
    // The preset would not be in the preset folder.
    outsidePresetFolder,
    // A folder has the preset's name.
    folderInTheWay,
    // The folder is missing and cannot be made, or cannot be written to.
    folderNotWritable,
    // The preset file itself is write-protected.
    writeProtected,
    // The preset is a link to a file that is not there (or to a chain of links without end).
    linkLeadsNowhere,
    diskFull,
    // Anything else the system reported.
    failed
};

// Whether a preset can be saved under target in the preset folder, by its path alone: written
// when it can, else why not. Checked before anything is written, by everything that saves.
Outcome checkName(const juce::File& presetFolder, const juce::File& target);
// The file a save of target replaces, into destination: target itself, or the file that a link of
// that name leads to, so that the link stays and whatever shares the file sees the new preset.
// written, else why it cannot be: a link that leads nowhere, or to a path that is not text (by
// which the program writes nothing).
Outcome destinationOf(const juce::File& target, juce::File& destination);
// Whether the file a save replaces or makes (see destinationOf) can be written, as far as can be
// told before anything is written or asked: written, or why not (a folder of its name, a
// write-protected file, a folder that cannot be written to).
Outcome checkWritable(const juce::File& destination);
// Everything that can be told of a save of target before anything is written or asked: its name
// (checkName), where it writes (destinationOf, into destination) and whether that can be written
// (checkWritable). written when nothing stands in the way, else the first reason.
Outcome checkSave(const juce::File& presetFolder, const juce::File& target, juce::File& destination);
// Writes the element to target through the given temporary file, which is removed when the write
// fails. Makes target's folder first when it is missing. A write-protected target is left as it
// is; a replaced one keeps its permissions. Target is the file written (see destinationOf): a
// link there would be replaced by a file. Does not check the name.
Outcome write(const juce::XmlElement& preset, const juce::File& target, const juce::File& temporary);
// A new temporary file for a write of target, beside it, within the file system's limit on names.
juce::File temporaryFileFor(const juce::File& target);
// Whether a file name is that of a temporary file of a preset save (what a save cut short leaves).
bool isTemporaryName(const juce::String& fileName);
// What a failure the system reported means for a file or folder being made.
Outcome outcomeOf(const juce::Result& failure);
}

/*
 * Builds the options menu shown behind the file button and writes the texts the editor shows for
 * its items and for refused presets and impulse responses. The menu's item ids are the ItemId
 * values, so the number the menu returns is matched against the same enum. Most refusal texts go
 * through refusalMessage, which puts the quoted name on a line above the reason. saveFailedMessage
 * picks one reason for each writer outcome.
 */
#include "EditorOptionsMenu.h"

#include "PresetPaths.h"

namespace EditorOptionsMenu
{
const char* const irPathTooLongMessage = "The Impulse Response file path is too long, it cannot be loaded.";
const char* const unrecognisedWavMessage = "Unrecognised *.wav format. Please use another file.";

juce::PopupMenu create(bool inputChannelLocked)
{
    juce::PopupMenu menu;
    menu.addItem(savePreset, "Save Preset");
    menu.addItem(savePresetAs, "Save Preset As...");
    menu.addSeparator();
    menu.addItem(goToPresetFolder, "Go to Preset Folder...");
    menu.addSeparator();
    // The fourth argument draws the tick, so the menu has to be rebuilt whenever the lock changes;
    // the item is always enabled.
    menu.addItem(lockInputChannel, "Lock Input Channel", true, inputChannelLocked);
    menu.addSeparator();
    menu.addItem(userManual, "User Manual");
    menu.addSeparator();
    menu.addItem(website, "Tirnel Website");
    return menu;
}

juce::File userManualFile()
{
    // Only builds the path below the user's documents folder; nothing here checks that the file
    // exists.
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Tirnel")
        .getChildFile("User Manuals")
        .getChildFile("DurovexCorvantis Manual.pdf");
}

juce::URL websiteAddress() { return juce::URL("https://www.tirnel.com/"); }

juce::String downloadPageAddress() { return "https://www.tirnel.com/downloads"; }

juce::String newerVersionMessage(const juce::String& presetPath)
{
    // For the path "Rock/Lead", this gives the quoted path, a line break, the newer-version
    // sentence, then the download page's address at the end.
    return "\"" + presetPath + "\"\nwas made using a newer version of Durovex Corvantis.\n"
           + "To use this preset correctly, please install the newest version from: " + downloadPageAddress();
}

juce::String unstorablePathMessage(const juce::String& path)
{
    // saveFailedMessage's unstorablePath case calls this too, so loading and saving word that
    // refusal the same way.
    return refusalMessage(path, "cannot be used: its name or path cannot be stored. Please rename or move it.");
}

juce::String saveFailedMessage(const juce::String& path, PresetFileWriter::Outcome outcome)
{
    using Outcome = PresetFileWriter::Outcome;
    switch (outcome)
    {
    case Outcome::unstorablePath:
        return unstorablePathMessage(path);
    case Outcome::nameTooLong:
        return refusalMessage(path,
                              "cannot be saved: the name is too long for the file system. Please use a shorter name.");
    case Outcome::hiddenName:
        return refusalMessage(path, "cannot be saved: a name that begins with \".\" is hidden and never listed. "
                                    "Please use another name.");
    case Outcome::separatorInName:
        return refusalMessage(path, "cannot be saved: a preset name cannot hold \"/\". Please use another name.");
    case Outcome::outsidePresetFolder:
        return refusalMessage(path, "cannot be saved there: presets are saved in the preset folder and its "
                                    "sub-folders.");
    case Outcome::folderInTheWay:
        return refusalMessage(path, "cannot be saved: a folder has that name. Please use another name.");
    case Outcome::folderNotWritable:
        return refusalMessage(path, "could not be saved: the folder cannot be written to. Nothing was saved.");
    case Outcome::writeProtected:
        return refusalMessage(path, "could not be saved: the preset is write-protected. Nothing was saved.");
    case Outcome::linkLeadsNowhere:
        return refusalMessage(path, "could not be saved: it is a link to a file that is not there. Nothing was saved.");
    case Outcome::diskFull:
        return refusalMessage(path, "could not be saved: the disk is full. Nothing was saved.");
    // written, which callers are not meant to pass, and failed both leave the switch and get the
    // generic text below.
    case Outcome::written:
    case Outcome::failed:
        break;
    }
    // Also reached by any value that no case lists.
    return refusalMessage(path, "could not be saved: the file could not be written. Nothing was saved.");
}

juce::String noPresetNameMessage() { return "Please enter a name for the preset."; }

juce::String unreadablePresetMessage(const juce::String& path)
{
    return refusalMessage(path, "could not be read as a preset. Nothing was changed.");
}

juce::String missingManualMessage(const juce::File& manual)
{
    return "User manual on: \"" + manual.getFullPathName() + "\" is not available.";
}

juce::String unavailablePresetFolderMessage(const juce::File& folder)
{
    return "Preset folder on: \"" + folder.getFullPathName() + "\" is not available.";
}

juce::String noApplicationMessage(const juce::String& what, const juce::File& target)
{
    return "There is no application on this system to open the " + what + ":\n\"" + target.getFullPathName() + "\"";
}

juce::String openFailedMessage(const juce::String& what, const juce::File& target)
{
    return "The " + what + " could not be opened:\n\"" + target.getFullPathName() + "\"";
}

juce::String overwriteQuestion(const juce::String& relativePath)
{
    return "Are you sure you want to overwrite this preset?\n\n\"" + relativePath + "\"";
}

// For example, refusalMessage("x.wav", "cannot be used.") gives the text "x.wav" in double quotes,
// a line break, then "cannot be used.".
juce::String refusalMessage(const juce::String& named, const juce::String& reason)
{
    return "\"" + named + "\"\n" + reason;
}

juce::String irRefusalMessage(const juce::String& path, const juce::String& reason)
{
    // The name goes through PresetPaths::fileNameOf before quoting, so the message names the file
    // rather than its whole folder path.
    return refusalMessage(PresetPaths::fileNameOf(path), reason);
}
}

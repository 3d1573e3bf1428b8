#pragma once

#include "ImpulseResponsePath.h"

#include <juce_core/juce_core.h>

#include <optional>

// Preset and impulse-response paths as the programs store them and as the file system needs
// them. Relative preset paths are stored with '\\' separators, as files written on Windows have
// them, so that presets and states stay interchangeable; every file-system call goes through
// toFile. Every operation here is one linear pass over the path, without recursion: paths come
// from states, presets and the file system, and a long one must not cost more than reading it.
namespace PresetPaths
{
// The file patterns of presets and impulse responses.
constexpr const char* presetPattern = "*.dwrp";
constexpr const char* irPattern = "*.wav";

// Whether a file name matches a pattern such as "*.wav". Letter case never matters: files
// copied from systems that ignore case keep whatever case they were given ("Room.WAV"), and
// every listing and check of these files must agree on which ones belong.
bool matchesPattern(const juce::String& fileName, const juce::String& pattern);

// <user documents>/Tirnel/Presets/DurovexCorvantis
juce::File presetFolder();
// A stored path (relative to folder with '/' or '\\' separators, or absolute) as a file. In a
// full path of this system ('/' or '~' first) a backslash is part of a name, as on the file
// system; a Windows path ("C:\\...", "\\\\server\\...") names its file in folder.
juce::File toFile(const juce::File& folder, const juce::String& storedPath);
// Where the file system takes a path: every link on the way followed. A tail that does not exist
// yet (a name about to be saved, a folder about to be made) is kept as written below the deepest
// part that exists. Nothing when that part cannot be resolved (a link that leads nowhere, links
// without end, no permission).
std::optional<juce::File> realPathOf(const juce::File& file);
// Whether file lies below folder, compared as full paths.
bool isInside(const juce::File& folder, const juce::File& file);
// The stored form of a file: relative to folder with '\\' separators when inside it and no
// name on the way holds a backslash, else the full path.
juce::String toStoredForm(const juce::File& folder, const juce::File& file);
// The last path component: after the last '/' in a full path of this system, else after the
// last '/' or '\\'.
juce::String fileNameOf(const juce::String& storedPath);
// A preset path from outside: empty when it breaks the stored-path rule; kept when it names a
// .dwrp file inside folder, else reduced to its file name, so that saving can never write
// outside the preset folder.
juce::String sanitisePresetPath(const juce::String& storedPath, const juce::File& folder);
// What the stored-path rule (StoredPath) finds wrong with an impulse-response path. It is
// applied to the path as stored and to the path the loader opens for it, which "~" makes
// longer: a path kept in a state or named in the menu is one the loader takes.
enum class IrPathFault
{
    none,
    tooLong,
    unstorable
};
IrPathFault irPathFault(const juce::String& path);
// An impulse-response path from a state or preset, as the program stores it: the user's own
// text, kept whether or not the file is there now; empty only when irPathFault finds a fault.
juce::String keepableIrPath(const juce::String& path);
// What the impulse-response loader is given for a stored path: the file's full path, resolved
// as juce::File resolves it, when the stored path is a full path of this system naming an
// existing .wav file; else empty (the loader stays off).
juce::String loadableIrPath(const juce::String& path);
}

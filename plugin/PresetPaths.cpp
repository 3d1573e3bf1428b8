#include "PresetPaths.h"

namespace PresetPaths
{
namespace
{
bool isWindowsAbsolute(const juce::String& path)
{
    return (path.length() >= 3 && juce::CharacterFunctions::isLetter(path[0]) && path[1] == ':'
            && (path[2] == '\\' || path[2] == '/'))
           || path.startsWith("\\\\");
}
}

bool matchesPattern(const juce::String& fileName, const juce::String& pattern)
{
    return fileName.matchesWildcard(pattern, true);
}

juce::File presetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Tirnel")
        .getChildFile("Presets")
        .getChildFile("DurovexCorvantis");
}

juce::File toFile(const juce::File& folder, const juce::String& storedPath)
{
    if (storedPath.isEmpty())
        return {};
    if (juce::File::isAbsolutePath(storedPath) && !isWindowsAbsolute(storedPath))
        return juce::File(storedPath);
    // Relative (or a Windows path on another system): walk its components from the folder.
    juce::File result = folder;
    juce::StringArray parts;
    parts.addTokens(storedPath, "/\\", "");
    parts.removeEmptyStrings();
    for (int i = isWindowsAbsolute(storedPath) ? parts.size() - 1 : 0; i < parts.size(); ++i)
        result = result.getChildFile(parts[i]);
    return result;
}

juce::String toStoredForm(const juce::File& folder, const juce::File& file)
{
    if (!file.isAChildOf(folder))
        return file.getFullPathName();
    return file.getRelativePathFrom(folder).replaceCharacter('/', '\\');
}

juce::String fileNameOf(const juce::String& storedPath)
{
    const int lastSeparator = std::max(storedPath.lastIndexOfChar('/'), storedPath.lastIndexOfChar('\\'));
    return storedPath.substring(lastSeparator + 1);
}

juce::String sanitisePresetPath(const juce::String& storedPath, const juce::File& folder)
{
    if (storedPath.isEmpty())
        return {};
    const juce::File file = toFile(folder, storedPath);
    if (file.isAChildOf(folder) && matchesPattern(file.getFileName(), presetPattern)
        && !isWindowsAbsolute(storedPath))
        return storedPath;
    const juce::String name = fileNameOf(storedPath);
    return (name == "." || name == "..") ? juce::String() : name;
}

juce::String keepableIrPath(const juce::String& path)
{
    if (!ImpulseResponsePath::hasAllowedLength(path)
        || !juce::CharPointer_UTF8::isValidString(path.toRawUTF8(), static_cast<int>(path.getNumBytesAsUTF8())))
        return {};
    for (auto p = path.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
        const bool notACharacter = (c >= 0xd800 && c < 0xe000) || c == 0xfffe || c == 0xffff || c > 0x10ffff;
        if (control || notACharacter)
            return {};
    }
    return path;
}

juce::String loadableIrPath(const juce::String& path)
{
    if (path.isEmpty() || keepableIrPath(path).isEmpty() || !juce::File::isAbsolutePath(path)
        || isWindowsAbsolute(path))
        return {};
    const juce::File file(path);
    if (!file.existsAsFile() || !matchesPattern(file.getFileName(), irPattern))
        return {};
    return path;
}
}

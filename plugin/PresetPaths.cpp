#include "PresetPaths.h"

#include "StoredPath.h"

#include <vector>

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
    const bool windowsPath = isWindowsAbsolute(storedPath);
    if (juce::File::isAbsolutePath(storedPath) && !windowsPath && !storedPath.startsWithChar('/'))
        return juce::File(storedPath); // "~" and "~user": the system's own expansion
    // A Windows path on another system names its file in the folder.
    if (windowsPath)
        return folder.getChildFile(fileNameOf(storedPath));
    const juce::String base = storedPath.startsWithChar('/') ? juce::String() : folder.getFullPathName();
    if (base.isEmpty() && !storedPath.startsWithChar('/'))
        return {};
    // One pass over the components, "." and ".." resolved as text against those before them
    // (as juce::File does, but without its cost per component).
    std::vector<juce::String> parts;
    for (const juce::String* text : { &base, &storedPath })
    {
        juce::String::CharPointerType p = text->getCharPointer();
        while (!p.isEmpty())
        {
            juce::String::CharPointerType start = p;
            int length = 0;
            while (!p.isEmpty() && *p != '/' && *p != '\\')
            {
                ++p;
                ++length;
            }
            if (!p.isEmpty())
                ++p;
            if (length == 0)
                continue;
            juce::String part(start, static_cast<size_t>(length));
            if (part == "..")
            {
                if (!parts.empty())
                    parts.pop_back();
            }
            else if (part != ".")
            {
                parts.push_back(std::move(part));
            }
        }
    }
    juce::MemoryOutputStream path;
    for (const juce::String& part : parts)
        path << "/" << part;
    return juce::File(parts.empty() ? juce::String("/") : path.toString());
}

bool isInside(const juce::File& folder, const juce::File& file)
{
    const juce::String folderPath = folder.getFullPathName();
    const juce::String path = file.getFullPathName();
    if (folderPath.isEmpty() || path.length() <= folderPath.length() || !path.startsWith(folderPath))
        return false;
    return folderPath.endsWithChar(juce::File::getSeparatorChar())
           || path[folderPath.length()] == juce::File::getSeparatorChar();
}

juce::String toStoredForm(const juce::File& folder, const juce::File& file)
{
    if (!isInside(folder, file))
        return file.getFullPathName();
    const juce::String folderPath = folder.getFullPathName();
    const int skip = folderPath.length() + (folderPath.endsWithChar(juce::File::getSeparatorChar()) ? 0 : 1);
    return file.getFullPathName().substring(skip).replaceCharacter('/', '\\');
}

juce::String fileNameOf(const juce::String& storedPath)
{
    const int lastSeparator = std::max(storedPath.lastIndexOfChar('/'), storedPath.lastIndexOfChar('\\'));
    return storedPath.substring(lastSeparator + 1);
}

juce::String sanitisePresetPath(const juce::String& storedPath, const juce::File& folder)
{
    // The rule first: every step after it is bounded by the length it allows.
    if (storedPath.isEmpty() || !StoredPath::isKeepable(storedPath))
        return {};
    const juce::File file = toFile(folder, storedPath);
    if (isInside(folder, file) && matchesPattern(file.getFileName(), presetPattern) && !isWindowsAbsolute(storedPath))
        return storedPath;
    const juce::String name = fileNameOf(storedPath);
    return (name == "." || name == "..") ? juce::String() : name;
}

juce::String keepableIrPath(const juce::String& path)
{
    return StoredPath::isKeepable(path) ? path : juce::String();
}

juce::String loadableIrPath(const juce::String& path)
{
    if (path.isEmpty() || !StoredPath::isKeepable(path) || !juce::File::isAbsolutePath(path) || isWindowsAbsolute(path))
        return {};
    // The loader opens the very path checked here, as juce::File resolves it ("~", "..", a
    // trailing separator): the editor's menu names the same file, so what it shows is what plays.
    const juce::File file = toFile({}, path);
    if (!file.existsAsFile() || !matchesPattern(file.getFileName(), irPattern))
        return {};
    return file.getFullPathName();
}
}

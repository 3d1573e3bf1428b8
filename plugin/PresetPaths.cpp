#include "PresetPaths.h"

#include "StoredPath.h"

#include <cstdlib>
#include <cstring>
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

// A full path of this system ('/' or '~' first): a backslash in it is part of a name, as the
// file system and juce::File have it. Only stored relative paths and paths written on
// Windows use it as a separator.
bool isFullPathHere(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) && !isWindowsAbsolute(path);
}

juce::String lastComponent(const juce::String& path, bool backslashSeparates)
{
    const int lastBackslash = backslashSeparates ? path.lastIndexOfChar('\\') : -1;
    return path.substring(std::max(path.lastIndexOfChar('/'), lastBackslash) + 1);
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
    if (isFullPathHere(storedPath) && !storedPath.startsWithChar('/'))
        return juce::File(storedPath); // "~" and "~user": the system's own expansion
    // A Windows path on another system names its file in the folder.
    if (windowsPath)
        return folder.getChildFile(fileNameOf(storedPath));
    const juce::String base = storedPath.startsWithChar('/') ? juce::String() : folder.getFullPathName();
    if (base.isEmpty() && !storedPath.startsWithChar('/'))
        return {};
    // One pass over the components, "." and ".." resolved as text against those before them
    // (as juce::File does, but without its cost per component). The folder's path and a full
    // path of this system are split at '/' alone; a relative stored path at either separator.
    std::vector<juce::String> parts;
    const std::pair<const juce::String*, bool> texts[] = { { &base, false },
                                                           { &storedPath, !storedPath.startsWithChar('/') } };
    for (const auto& [text, backslashSeparates] : texts)
    {
        juce::String::CharPointerType p = text->getCharPointer();
        while (!p.isEmpty())
        {
            juce::String::CharPointerType start = p;
            int length = 0;
            while (!p.isEmpty() && *p != '/' && !(backslashSeparates && *p == '\\'))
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

std::optional<juce::File> realPathOf(const juce::File& file)
{
    juce::File existing = file;
    juce::StringArray tail;
    // A dangling link does not exist but is not to be written through either: it stops here.
    while (!existing.exists() && !existing.isSymbolicLink())
    {
        const juce::File parent = existing.getParentDirectory();
        if (parent == existing)
            return std::nullopt;
        tail.insert(0, existing.getFileName());
        existing = parent;
    }
    char* resolved = realpath(existing.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    // Sized by its bytes: a name that is not UTF-8 must not be sized by decoding it.
    juce::File result { juce::String(juce::CharPointer_UTF8(resolved),
                                     juce::CharPointer_UTF8(resolved + std::strlen(resolved))) };
    std::free(resolved);
    for (const auto& part : tail)
        result = result.getChildFile(part);
    return result;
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
    const juce::String relative = file.getFullPathName().substring(skip);
    // A backslash in a name would read back as a separator: such a file is stored by its full path.
    if (relative.containsChar('\\'))
        return file.getFullPathName();
    return relative.replaceCharacter('/', '\\');
}

juce::String fileNameOf(const juce::String& storedPath)
{
    return lastComponent(storedPath, !isFullPathHere(storedPath));
}

juce::String sanitisePresetPath(const juce::String& storedPath, const juce::File& folder)
{
    // The rule first: every step after it is bounded by the length it allows.
    if (storedPath.isEmpty() || !StoredPath::isKeepable(storedPath))
        return {};
    const juce::File file = toFile(folder, storedPath);
    if (isInside(folder, file) && matchesPattern(file.getFileName(), presetPattern) && !isWindowsAbsolute(storedPath))
        return storedPath;
    // The name is stored as a relative path, in which a backslash separates: it is cut at both.
    const juce::String name = lastComponent(storedPath, true);
    return (name == "." || name == "..") ? juce::String() : name;
}

IrPathFault irPathFault(const juce::String& path)
{
    const auto faultOf = [](const juce::String& text) {
        if (!ImpulseResponsePath::hasAllowedLength(text))
            return IrPathFault::tooLong;
        return StoredPath::isKeepable(text) ? IrPathFault::none : IrPathFault::unstorable;
    };
    // The text first, so that the expansion is only made of a path the rule allows. Only "~"
    // makes the path the loader opens longer ("." and ".." only ever shorten it).
    const IrPathFault stored = faultOf(path);
    if (stored != IrPathFault::none || !path.startsWithChar('~'))
        return stored;
    return faultOf(toFile({}, path).getFullPathName());
}

juce::String keepableIrPath(const juce::String& path)
{
    return irPathFault(path) == IrPathFault::none ? path : juce::String();
}

juce::String loadableIrPath(const juce::String& path)
{
    if (path.isEmpty() || !isFullPathHere(path) || irPathFault(path) != IrPathFault::none)
        return {};
    // The loader opens the very path checked here, as juce::File resolves it ("~", "..", a
    // trailing separator): the editor's menu names the same file, so what it shows is what plays.
    const juce::File file = toFile({}, path);
    if (!file.existsAsFile() || !matchesPattern(file.getFileName(), irPattern))
        return {};
    return file.getFullPathName();
}
}

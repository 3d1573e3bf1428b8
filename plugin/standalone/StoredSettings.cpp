#include "StoredSettings.h"

#include "SafeXmlReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// The root element JUCE's properties reader looks for; it compares names without case.
const char* const settingsRoot = "PROPERTIES";

juce::File unusedNameBeside(const juce::File& file)
{
    const juce::String name = file.getFileName() + ".unreadable";
    juce::File candidate = file.getSiblingFile(name);
    for (int i = 2; candidate.exists() || candidate.isSymbolicLink(); ++i)
        candidate = file.getSiblingFile(name + " (" + juce::String(i) + ")");
    return candidate;
}

bool isReadable(const juce::File& settingsFile)
{
    const auto document = SafeXmlReader::parseFile(settingsFile);
    return document != nullptr && document->getTagName().equalsIgnoreCase(settingsRoot);
}

juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

// Renames the entry itself, so that a link is kept as a link. The system's reason in words when
// it cannot.
juce::File moveAside(const juce::File& file, juce::String& failure)
{
    const juce::File aside = unusedNameBeside(file);
    if (std::rename(file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
        return aside;
    failure = std::strerror(errno);
    return {};
}
}

StoredSettings::Screening StoredSettings::screen(const juce::File& settingsFile)
{
    if ((!settingsFile.exists() && !settingsFile.isSymbolicLink()) || isReadable(settingsFile))
        return {};

    juce::String failure;
    const juce::File aside = moveAside(settingsFile, failure);
    if (aside != juce::File())
        return { true, "The settings file " + quoted(settingsFile) + " could not be read. It was kept as "
                           + quoted(aside) + ", and the program starts with its default settings." };
    return { false, "The settings file " + quoted(settingsFile) + " could not be read, and it could not be set aside ("
                        + failure + "). The program starts with its default settings and leaves that file as it is: "
                        + "the settings of this session are not kept." };
}

juce::String StoredSettings::keepUnreadablePrograms(const juce::File& settingsFile)
{
    const juce::File copy = setAside(settingsFile);
    const juce::String kept = copy != juce::File() ? "a copy of the file was kept as " + quoted(copy)
                                                   : "no copy of the file could be kept";
    return "The programs stored in " + quoted(settingsFile) + " could not be read; " + kept
           + ", and the program starts with its default programs.";
}

juce::File StoredSettings::setAside(const juce::File& settingsFile)
{
    const juce::File aside = unusedNameBeside(settingsFile);
    return settingsFile.copyFileTo(aside) ? aside : juce::File();
}

#include "StoredSettings.h"

#include "SafeXmlReader.h"

namespace
{
juce::File unusedNameBeside(const juce::File& file)
{
    const juce::String name = file.getFileName() + ".unreadable";
    juce::File candidate = file.getSiblingFile(name);
    for (int i = 2; candidate.exists() || candidate.isSymbolicLink(); ++i)
        candidate = file.getSiblingFile(name + " (" + juce::String(i) + ")");
    return candidate;
}
}

bool StoredSettings::screen(const juce::File& settingsFile)
{
    if (!settingsFile.exists() && !settingsFile.isSymbolicLink())
        return false;
    if (SafeXmlReader::parseFile(settingsFile) != nullptr)
        return false;
    return setAside(settingsFile, true) != juce::File();
}

juce::File StoredSettings::setAside(const juce::File& settingsFile, bool move)
{
    const juce::File aside = unusedNameBeside(settingsFile);
    const bool kept = move ? settingsFile.moveFileTo(aside) : settingsFile.copyFileTo(aside);
    return kept ? aside : juce::File();
}

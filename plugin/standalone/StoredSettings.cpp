#include "StoredSettings.h"

#include "SafeXmlReader.h"
#include "WholeFileWriter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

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

std::unique_ptr<juce::XmlElement> screenedDocument(const juce::File& settingsFile)
{
    auto document = SafeXmlReader::parseFile(settingsFile);
    if (document == nullptr || !document->getTagName().equalsIgnoreCase(settingsRoot))
        return nullptr;
    return document;
}

// What the program's settings object reads from the file, through JUCE's own reader.
juce::StringPairArray propertiesJuceReads(const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = true;
    return juce::PropertiesFile(file, options).getAllProperties();
}

bool startsWithUtf16ByteOrderMark(const juce::File& file)
{
    juce::FileInputStream in(file);
    unsigned char mark[2] = {};
    return in.openedOk() && in.read(mark, 2) == 2
           && ((mark[0] == 0xff && mark[1] == 0xfe) || (mark[0] == 0xfe && mark[1] == 0xff));
}

// JUCE reads only the first 8 KB of a UTF-16 file; written as UTF-8 the same settings read
// whole. Replaced, where a link leads when it is one, only once JUCE reads the new text as the
// screen read the old one.
bool rewriteAsUtf8(const juce::File& settingsFile, const juce::XmlElement& document)
{
    juce::File destination;
    if (WholeFileWriter::destinationOf(settingsFile, destination) != WholeFileWriter::Destination::found)
        return false;
    juce::MemoryOutputStream text;
    document.writeTo(text, {});
    const juce::TemporaryFile check(settingsFile);
    return check.getFile().replaceWithData(text.getData(), text.getDataSize())
           && propertiesJuceReads(check.getFile()) == StoredSettings::propertiesIn(document)
           && WholeFileWriter::write(text.getData(), text.getDataSize(), destination,
                                     WholeFileWriter::temporaryFileFor(destination))
                  .wasWritten();
}

// A file of no bytes holds no settings to lose (one touched, or cut short when the disk was
// full): JUCE starts from defaults and writes over it.
bool isEmptyFile(const juce::File& settingsFile)
{
    struct stat status
    {
    };
    return ::stat(settingsFile.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_size == 0;
}

// JUCE gets only a file from which it reads the settings the screen read.
bool isReadable(const juce::File& settingsFile)
{
    const auto document = screenedDocument(settingsFile);
    if (document == nullptr)
        return false;
    if (startsWithUtf16ByteOrderMark(settingsFile))
        return rewriteAsUtf8(settingsFile, *document);
    return propertiesJuceReads(settingsFile) == StoredSettings::propertiesIn(*document);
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
    if ((!settingsFile.exists() && !settingsFile.isSymbolicLink()) || isEmptyFile(settingsFile)
        || isReadable(settingsFile))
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

juce::StringPairArray StoredSettings::propertiesIn(const juce::XmlElement& document)
{
    juce::StringPairArray properties(false);
    for (const auto* value : document.getChildWithTagNameIterator("VALUE"))
    {
        const juce::String name = value->getStringAttribute("name");
        if (name.isEmpty())
            continue;
        const auto* child = value->getFirstChildElement();
        properties.set(name, child != nullptr
                                 ? child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                 : value->getStringAttribute("val"));
    }
    return properties;
}

juce::String StoredSettings::keepUnreadablePrograms(const juce::File& settingsFile)
{
    const juce::File copy = setAside(settingsFile);
    const juce::String kept = copy != juce::File() ? "a copy of the file was kept as " + quoted(copy)
                                                   : "no copy of the file could be kept";
    return "The programs stored in " + quoted(settingsFile) + " could not be read; " + kept
           + ", and the program starts with its default programs.";
}

juce::String StoredSettings::keepChangedPrograms(const juce::File& settingsFile, const juce::StringArray& changedValues)
{
    constexpr int shownValues = 3;
    juce::StringArray shown;
    for (int i = 0; i < juce::jmin(shownValues, changedValues.size()); ++i)
        shown.add(changedValues[i]);
    if (changedValues.size() > shownValues)
        shown.add("and " + juce::String(changedValues.size() - shownValues) + " more");
    const juce::File copy = setAside(settingsFile);
    const juce::String kept = copy != juce::File() ? "a copy of the file as it was is kept as " + quoted(copy)
                                                   : "no copy of the file could be kept";
    return "Some values of the programs stored in " + quoted(settingsFile) + " could not be read as they are ("
           + shown.joinIntoString("; ") + "); they were changed so that the programs could be read, and " + kept + ".";
}

juce::File StoredSettings::setAside(const juce::File& settingsFile)
{
    const juce::File aside = unusedNameBeside(settingsFile);
    return settingsFile.copyFileTo(aside) ? aside : juce::File();
}

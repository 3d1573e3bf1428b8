/*
 * Writes a JUCE properties file itself, through the whole-file writer. A change notice starts the
 * delay timer, whose tick writes. A failure restarts the timer with the retry delay and is told
 * only when its message differs from the last one told. A success clears the needs-saving flag,
 * stops the timer and forgets that message, so the same failure later is told again.
 * writeBeforeEnd hands any problem back instead of telling it.
 */
#include "SettingsFileWriter.h"

#include "SafeXmlReader.h"
#include "WholeFileWriter.h"

namespace
{
juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}
}

SettingsFileWriter::SettingsFileWriter(juce::PropertiesFile& settings, std::function<void(const juce::String&)> tell,
                                       int delayMs, int retryMs, TemporaryFileFor temporaryFileFor)
    : settings_(settings), tell_(std::move(tell)), delayMs_(delayMs), retryMs_(retryMs),
      temporaryFileFor_(temporaryFileFor ? std::move(temporaryFileFor) : WholeFileWriter::temporaryFileFor)
{
    settings_.addChangeListener(this);
    if (settings_.needsToBeSaved())
        startTimer(delayMs_);
}

SettingsFileWriter::~SettingsFileWriter()
{
    stopTimer();
    settings_.removeChangeListener(this);
}

bool SettingsFileWriter::writeIfNeeded()
{
    const juce::String problem = writeWhenNeeded();
    if (problem.isEmpty())
        return true;
    // Tried again a while later, without a word while the cause stays the same.
    startTimer(retryMs_);
    if (problem != told_)
    {
        told_ = problem;
        if (tell_)
            tell_(problem + ". The file stays as it was, and the program tries again every few seconds; until "
                            "then the changes of this session are not kept.");
    }
    return false;
}

juce::String SettingsFileWriter::writeBeforeEnd()
{
    stopTimer();
    return writeWhenNeeded();
}

juce::String SettingsFileWriter::writeWhenNeeded()
{
    // When nothing changed since the last write, no file is touched and no problem is returned.
    if (!settings_.needsToBeSaved())
        return {};
    const juce::String problem = write();
    if (problem.isEmpty())
    {
        stopTimer();
        told_.clear();
    }
    return problem;
}

juce::String SettingsFileWriter::write()
{
    const juce::File file = settings_.getFile();
    juce::File destination;
    juce::String where = quoted(file), reason;
    switch (WholeFileWriter::destinationOf(file, destination))
    {
    case WholeFileWriter::Destination::found:
        break;
    case WholeFileWriter::Destination::linkLeadsNowhere:
        reason = "it is a link to a file that is not there";
        break;
    case WholeFileWriter::Destination::pathNotText:
        reason = "it is a link to a path that is not text, where the program writes nothing";
        break;
    }
    if (reason.isEmpty())
    {
        juce::MemoryOutputStream text;
        documentOf(settings_.getAllProperties()).writeTo(text, {});
        // The temporary file is made beside the destination, not beside the link, so the file the
        // link leads to is replaced and the link stays.
        const auto outcome = WholeFileWriter::write(text.getData(), text.getDataSize(), destination,
                                                    temporaryFileFor_(destination));
        if (outcome.wasWritten())
        {
            settings_.setNeedsToBeSaved(false);
            return {};
        }
        reason = outcome.reason();
        // When a link was followed, the message names both the file that failed and the link that
        // led there.
        if (destination != file)
            where = quoted(destination) + " (where the link " + quoted(file) + " leads)";
    }
    return "The settings could not be written to " + where + ": " + reason;
}

juce::XmlElement SettingsFileWriter::documentOf(const juce::StringPairArray& properties)
{
    // JUCE's properties file keeps a value that is XML as an element, and reads it back as text.
    juce::XmlElement document("PROPERTIES");
    for (int i = 0; i < properties.size(); ++i)
    {
        auto* value = document.createNewChildElement("VALUE");
        value->setAttribute("name", properties.getAllKeys()[i]);
        // A value that parses as XML is nested as an element; anything else, plain text included,
        // goes in the val attribute.
        if (auto element = SafeXmlReader::parse(properties.getAllValues()[i]))
            value->addChildElement(element.release());
        else
            value->setAttribute("val", properties.getAllValues()[i]);
    }
    return document;
}

void SettingsFileWriter::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // A few seconds after the last change, as JUCE's own save would.
    if (settings_.needsToBeSaved())
        startTimer(delayMs_);
}

void SettingsFileWriter::timerCallback()
{
    // The timer is stopped before writing so that a success leaves none running; a failure
    // restarts it with the retry delay.
    stopTimer();
    writeIfNeeded();
}

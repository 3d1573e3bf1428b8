#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

// Writes the desktop program's settings file, which JUCE's properties only hold: JUCE's own save
// would replace a link with a plain file and says nothing when a write fails. The file is written
// a few seconds after the last change, whole or not at all, into the file a link leads to. When
// it cannot be written (a full disk, a folder or file that cannot be written) the user is told
// once, naming the file and the reason, and the write is tried again every few seconds until it
// succeeds; the file on disk stays as it was meanwhile.
class SettingsFileWriter : private juce::ChangeListener,
                           private juce::Timer
{
public:
    // Where a write goes first, beside the file written; tests give one that fails.
    using TemporaryFileFor = std::function<juce::File(const juce::File& destination)>;

    // `tell` runs on the message thread with what the user is told. The settings must be made with
    // saving left to this writer (doNotSave), and outlive it.
    SettingsFileWriter(juce::PropertiesFile& settings, std::function<void(const juce::String&)> tell,
                       int delayMs = 3000, int retryMs = 3000, TemporaryFileFor temporaryFileFor = {});
    ~SettingsFileWriter() override;
    SettingsFileWriter(const SettingsFileWriter&) = delete;
    SettingsFileWriter& operator=(const SettingsFileWriter&) = delete;

    // Writes at once what changed and is not written yet; true when nothing is left unwritten.
    // A failure is told as any other, and the write tried again later.
    bool writeIfNeeded();
    // The last write, as the program ends: why what changed could not be written, in words
    // naming the file, for the caller to tell; empty when nothing is left unwritten.
    juce::String writeBeforeEnd();

    // The settings document as JUCE reads and writes it.
    static juce::XmlElement documentOf(const juce::StringPairArray& properties);

private:
    // Why the settings file cannot be written now, in words naming the file; empty when written.
    juce::String write();
    juce::String writeWhenNeeded();
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::PropertiesFile& settings_;
    std::function<void(const juce::String&)> tell_;
    int delayMs_;
    int retryMs_;
    TemporaryFileFor temporaryFileFor_;
    // What the user was last told, so that one cause is told once.
    juce::String told_;
};

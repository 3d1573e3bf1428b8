#include "DurovexCorvantisApplication.h"
#include "FuzzedProcessor.h"
#include "SafeXmlReader.h"
#include "StoredSettings.h"
#include "StoredStateText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// A folder of this process's own, removed at exit (after JUCE's statics are gone, so without
// JUCE).
const juce::File& settingsFolder()
{
    static const juce::File* folder = [] {
        auto* f = new juce::File(juce::File::getSpecialLocation(juce::File::tempDirectory)
                                     .getChildFile("durovex_settings_fuzz_" + juce::Uuid().toString()));
        f->createDirectory();
        static const std::string path = f->getFullPathName().toStdString();
        std::atexit([] { std::filesystem::remove_all(path); });
        return f;
    }();
    return *folder;
}
}

// The desktop program's settings file is whatever was left on disk. At start-up the screen
// either sets it aside whole (for the user to keep) or hands it to JUCE, which must then read
// from it the settings the screen read (so that nothing is taken for defaults and saved over),
// the audio device state in it and the stored programs without crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::File settings = settingsFolder().getChildFile("DurovexCorvantis.settings");
    const juce::File aside = settingsFolder().getChildFile("DurovexCorvantis.settings.unreadable");
    if (!settings.replaceWithData(data, size))
        std::abort();
    const StoredSettings::Screening screening = StoredSettings::screen(settings);
    if (screening.message.isNotEmpty())
    {
        // In a folder of its own a refused file can always be set aside.
        if (!screening.mayOpen)
            std::abort();
        juce::MemoryBlock kept;
        if (settings.exists() || !aside.loadFileAsData(kept) || kept != juce::MemoryBlock(data, size))
            std::abort();
        aside.deleteFile();
        return 0;
    }
    if (aside.exists())
        std::abort();

    juce::PropertiesFile properties(settings, DurovexCorvantisApplication::settingsOptions());
    // No bytes: no file, and nothing read.
    const auto screened = SafeXmlReader::parseBytes(data, size);
    const auto screenRead = screened != nullptr ? StoredSettings::propertiesIn(*screened) : juce::StringPairArray();
    if (!(properties.getAllProperties() == screenRead))
        std::abort();
    SafeXmlReader::parse(properties.getValue("audioDeviceState"));
    juce::MemoryBlock state;
    if (StoredStateText::decode(properties.getValue("filterState"), state))
    {
        auto& processor = FuzzedProcessor::get();
        processor.restoreState(state.getData(), static_cast<int>(state.getSize()));
        FuzzedProcessor::check(processor);
    }
    return 0;
}

// Exit codes: 0 yes, 1 no, 2 usage, 77 not applicable (the processor keeps no state at all).
// Prepares and inspects the desktop program's settings file for its start/stop tests.
//   probe write-programs SETTINGS EXPECTED  -- stores a state with changed programs, and the
//                                             values it holds in EXPECTED
//   probe check-programs SETTINGS EXPECTED  -- the stored state gives back those values
//   probe check-default SETTINGS            -- the stored state is readable and the default one
//   probe keys SETTINGS                     -- prints the keys the file holds
//   probe value SETTINGS KEY                -- prints one value
//   probe set-xml SETTINGS KEY XML          -- stores an XML value as the program does
//   probe parameter SETTINGS NAME           -- prints a parameter of the stored current program
//   probe channel SETTINGS                  -- prints the stored current program's channel, A or B
//   probe set-value SETTINGS NAME TEXT      -- stores TEXT, as it is, as the value of parameter NAME in
//                                             the first program's channel A
#include "DurovexCorvantisApplication.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "StoredStateText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <memory>

namespace
{
constexpr int changedProgram = 4;

std::unique_ptr<juce::AudioProcessor> newProcessor()
{
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}

juce::String describe (juce::AudioProcessor& processor)
{
    juce::StringArray lines;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        processor.setCurrentProgram (program);
        juce::StringArray values;
        for (auto* parameter : processor.getParameters())
            values.add (juce::String (parameter->getValue(), 5));
        lines.add (values.joinIntoString (" "));
    }
    return lines.joinIntoString ("\n");
}

std::unique_ptr<juce::AudioProcessor> restoredProcessor (juce::PropertiesFile& settings, int& currentProgram)
{
    juce::MemoryBlock state;
    if (! StoredStateText::decode (settings.getValue ("filterState"), state))
    {
        std::cerr << "filterState is missing or unreadable\n";
        return nullptr;
    }
    auto processor = newProcessor();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    currentProgram = processor->getCurrentProgram();
    return processor;
}

int writePrograms (juce::PropertiesFile& settings, const juce::File& expected)
{
    auto processor = newProcessor();
    for (int program : { 1, changedProgram })
    {
        processor->setCurrentProgram (program);
        int i = 0;
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost ((float) ((i++ * 5 + program) % 9) / 8.0f);
    }
    processor->setCurrentProgram (changedProgram);

    // The state keeps switches and choices as such: one round trip settles the values into
    // what the program can give back.
    juce::MemoryBlock first;
    processor->getStateInformation (first);
    auto settled = newProcessor();
    settled->setStateInformation (first.getData(), (int) first.getSize());

    juce::MemoryBlock state;
    settled->getStateInformation (state);
    settings.setValue ("filterState", StoredStateText::encode (state));
    if (! settings.saveIfNeeded())
        return 1;

    const auto description = describe (*settled);
    if (description == describe (*newProcessor()))
    {
        std::cerr << "the changed programs did not survive a state round trip\n";
        return 1;
    }
    expected.replaceWithText (description, false, false, "\n");
    return 0;
}

int setValueText (juce::PropertiesFile& settings, const juce::String& name, const juce::String& text)
{
    juce::MemoryBlock state;
    if (! StoredStateText::decode (settings.getValue ("filterState"), state))
        return 1;
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* properties = xml != nullptr ? xml->getChildByName ("Properties") : nullptr;
    auto* program = properties != nullptr ? properties->getFirstChildElement() : nullptr;
    auto* channel = program != nullptr ? program->getFirstChildElement() : nullptr;
    if (channel == nullptr)
        return 1;
    for (auto* value : channel->getChildIterator())
        if (value->getStringAttribute ("property") == name)
        {
            value->deleteAllChildElements();
            value->addTextElement (text);
            juce::MemoryBlock changed;
            juce::AudioProcessor::copyXmlToBinary (*xml, changed);
            settings.setValue ("filterState", StoredStateText::encode (changed));
            return settings.saveIfNeeded() ? 0 : 1;
        }
    return 1;
}

int checkPrograms (juce::PropertiesFile& settings, const juce::String& expectedDescription, int expectedProgram)
{
    int currentProgram = -1;
    auto processor = restoredProcessor (settings, currentProgram);
    if (processor == nullptr)
        return 1;

    if (currentProgram != expectedProgram)
    {
        std::cerr << "current program " << currentProgram << ", expected " << expectedProgram << "\n";
        return 1;
    }
    if (describe (*processor) != expectedDescription)
    {
        std::cerr << "the stored programs differ from the expected ones:\n"
                  << describe (*processor) << "\nexpected:\n" << expectedDescription << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 3)
        return 2;

    const juce::String command (argv[1]);
    juce::PropertiesFile settings (juce::File (juce::String (argv[2])),
                                   DurovexCorvantisApplication::settingsOptions());

    if (command == "keys")
    {
        for (auto& key : settings.getAllProperties().getAllKeys())
            std::cout << key << "\n";
        return 0;
    }
    if (command == "value" && argc == 4)
    {
        std::cout << settings.getValue (juce::String (argv[3])) << "\n";
        return 0;
    }
    if (command == "set-xml" && argc == 5)
    {
        auto xml = juce::parseXML (juce::String (argv[4]));
        if (xml == nullptr)
            return 1;
        settings.setValue (juce::String (argv[3]), xml.get());
        return settings.saveIfNeeded() ? 0 : 1;
    }
    if (command == "parameter" && argc == 4)
    {
        int currentProgram = -1;
        auto processor = restoredProcessor (settings, currentProgram);
        if (processor == nullptr)
            return 1;
        for (auto* parameter : processor->getParameters())
            if (parameter->getName (100) == juce::String (argv[3]))
            {
                std::cout << parameter->getValue() << "\n";
                return 0;
            }
        return 1;
    }
    if (command == "channel")
    {
        int currentProgram = -1;
        auto processor = restoredProcessor (settings, currentProgram);
        auto* ours = dynamic_cast<DurovexCorvantisAudioProcessor*> (processor.get());
        if (ours == nullptr)
            return 1;
        std::cout << (ours->getActiveChannel() == 0 ? "A" : "B") << "\n";
        return 0;
    }
    if (command == "set-value" && argc == 5)
        return setValueText (settings, juce::String (argv[3]), juce::String (argv[4]));
    const bool programCommand = command == "write-programs" || command == "check-programs" || command == "check-default";
    if (programCommand)
    {
        juce::MemoryBlock state;
        newProcessor()->getStateInformation (state);
        if (state.isEmpty())
        {
            std::cerr << "the processor writes no state\n";
            return 77;
        }
    }
    if (command == "write-programs" && argc == 4)
        return writePrograms (settings, juce::File (juce::String (argv[3])));
    if (command == "check-programs" && argc == 4)
        return checkPrograms (settings, juce::File (juce::String (argv[3])).loadFileAsString(), changedProgram);
    if (command == "check-default")
        return checkPrograms (settings, describe (*newProcessor()), 0);

    return 2;
}

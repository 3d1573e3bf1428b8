// What keeping the desktop program's settings as the user works costs on the message thread:
// one store of the processor state (taken, encoded and compared with the stored text), made at
// most every half second while something changes, and one write of the settings file, made 3 s
// after the last change.
#include "DurovexCorvantisApplication.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "SettingsFileWriter.h"
#include "StoredStateText.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String storedText(DurovexCorvantisAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return StoredStateText::encode(state);
}

void BM_StoreProcessorState(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    DurovexCorvantisAudioProcessor processor;
    juce::PropertySet settings;
    float value = 0.0f;
    for (auto _ : state)
    {
        processor.setParameter(2, value = 1.0f - value);
        settings.setValue("filterState", storedText(processor));
    }
}
BENCHMARK(BM_StoreProcessorState)->Unit(benchmark::kMillisecond);

void BM_WriteSettingsFile(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    DurovexCorvantisAudioProcessor processor;
    const juce::TemporaryFile file(".settings");
    auto options = DurovexCorvantisApplication::settingsOptions();
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings(file.getFile(), options);
    settings.setValue("filterState", storedText(processor));
    settings.setValue("mainWindowPos", "100 120 650 674");
    SettingsFileWriter writer(settings, {});
    for (auto _ : state)
    {
        settings.setNeedsToBeSaved(true);
        benchmark::DoNotOptimize(writer.writeIfNeeded());
    }
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMillisecond);
}

// What restoring a host state costs for the worst shapes the screen lets through: long preset
// paths of many components, the longest paths the plug-in keeps (written as references),
// attribute values at the reference budget, where JUCE's parser does its most work, and paths
// of another user's home ("~name/..."), each of which costs a look-up in the user database.
#include "DurovexCorvantisAudioProcessor.h"
#include "SafeXmlReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void initialiseJuceOnce()
{
    static juce::ScopedJuceInitialiser_GUI juce;
}

// A full state written by the plug-in whose first preset path is replaced by path.
juce::MemoryBlock stateWithPresetPath(const std::string& path)
{
    DurovexCorvantisAudioProcessor processor;
    auto xml = processor.createStateXml(false);
    auto* channel = xml->getChildByName("Properties")->getFirstChildElement()->getFirstChildElement();
    channel->setAttribute("presetPath", juce::String::fromUTF8(path.data(), static_cast<int>(path.size())));
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    return blob;
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

void restore(benchmark::State& state, const juce::MemoryBlock& blob)
{
    initialiseJuceOnce();
    DurovexCorvantisAudioProcessor processor;
    for (auto _ : state)
        processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    state.counters["bytes"] = static_cast<double>(blob.getSize());
}

// "a\" repeated: one component per two bytes.
void BM_RestoreStateWithManyComponentPresetPath(benchmark::State& state)
{
    restore(state, stateWithPresetPath(repeated("a\\", static_cast<size_t>(state.range(0)))));
}
BENCHMARK(BM_RestoreStateWithManyComponentPresetPath)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A preset path filling the largest document the screen accepts.
void BM_RestoreLargestStateWithOnePresetPath(benchmark::State& state)
{
    const size_t components = (SafeXmlReader::maximumDocumentBytes - 80 * 1024) / 2;
    restore(state, stateWithPresetPath(repeated("a\\", components)));
}
BENCHMARK(BM_RestoreLargestStateWithOnePresetPath)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every path of every program at the longest the plug-in keeps, of characters written as the
// longest references ("&#1114111;").
void BM_RestoreStateWithLongestKeptPaths(benchmark::State& state)
{
    initialiseJuceOnce();
    DurovexCorvantisAudioProcessor source;
    juce::String path("/");
    while (path.length() < 259)
        path += juce::String::charToString(0x10ffff);
    for (int program = 0; program < DurovexCorvantisAudioProcessor::numPrograms; ++program)
    {
        source.setCurrentProgram(program);
        for (int channel = 0; channel < 2; ++channel)
        {
            source.setActiveChannel(channel);
            source.setCurrentPresetPath(path);
            source.setTextParameter(0, path);
        }
    }
    juce::MemoryBlock blob;
    source.getStateInformation(blob);
    restore(state, blob);
}
BENCHMARK(BM_RestoreStateWithLongestKeptPaths)->Unit(benchmark::kMillisecond);

// As many elements as the screen lets through, all naming "~nosuch/...": state.range(0) 0 repeats
// a whole Properties section (a preset path and an impulse-response path each), 1 repeats the
// impulse-response path within one channel.
void BM_RestoreStateNamingAnotherUsersHome(benchmark::State& state)
{
    const std::string section = "<Properties a=\"\" b=\"\" c=\"\" activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"~nosuch/a.dwrp\">";
    const std::string text = "<Text property=\"irPathText\">~nosuch/x.wav</Text>";
    const std::string end = "</Channel></Preset></Properties>";
    const size_t repeats = SafeXmlReader::maximumElements / (state.range(0) == 0 ? 5 : 1) - 8;
    const std::string document = "<tirnelPatch>"
                                 + (state.range(0) == 0 ? repeated(section + text + end, repeats)
                                                        : section + repeated(text, repeats) + end)
                                 + "</tirnelPatch>";
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(juce::String::fromUTF8(document.data(), static_cast<int>(document.size()))), blob);
    restore(state, blob);
}
BENCHMARK(BM_RestoreStateNamingAnotherUsersHome)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One attribute whose references times bytes reach the budget: a reference, then runs of
// state.range(0) plain characters, which makes JUCE copy the most per reference.
void BM_ParseAttributeAtReferenceBudget(benchmark::State& state)
{
    const std::string piece = "&#233;" + std::string(static_cast<size_t>(state.range(0)), 'a');
    // references x bytes = n x n x piece length
    size_t n = 1;
    while ((n + 1) * (n + 1) * piece.size() <= SafeXmlReader::maximumAttributeWork)
        ++n;
    const std::string text = "<r a=\"" + repeated(piece, n) + "\"/>";
    const juce::String document = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    for (auto _ : state)
    {
        auto xml = SafeXmlReader::parse(document);
        if (xml == nullptr)
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(xml);
    }
    state.counters["references"] = static_cast<double>(n);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAttributeAtReferenceBudget)->Arg(0)->Arg(4)->Arg(32)->Arg(256)->Arg(4096)->Arg(15000)->Unit(benchmark::kMillisecond);
}

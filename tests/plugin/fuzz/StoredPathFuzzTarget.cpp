#include "FuzzedProcessor.h"
#include "PresetPaths.h"
#include "SafeXmlReader.h"
#include "StoredPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// The bytes up to the next zero, as a file system hands a name over; false when JUCE cannot
// hold them (its folder listing never hands those over).
bool takePath(const uint8_t*& data, const uint8_t* end, juce::String& path)
{
    const auto* start = reinterpret_cast<const char*>(data);
    const size_t length = strnlen(start, static_cast<size_t>(end - data));
    data += std::min(length + 1, static_cast<size_t>(end - data));
    const std::string bytes(start, length);
    if (juce::CharPointer_UTF8::getBytesRequiredFor(juce::CharPointer_UTF8(bytes.c_str())) < length)
        return false;
    path = juce::String(juce::CharPointer_UTF8(bytes.c_str()), juce::CharPointer_UTF8(bytes.c_str() + length));
    return true;
}

// A second processor that reads back what the first one writes.
DurovexCorvantisAudioProcessor& restored()
{
    static DurovexCorvantisAudioProcessor* processor = [] {
        auto* p = new DurovexCorvantisAudioProcessor();
        p->prepareToPlay(44100.0, 64);
        return p;
    }();
    return *processor;
}
}

// Two paths as the editor could take them from the file system (a preset path, then an
// impulse-response path, split at a zero byte): whatever the processor then writes, its state
// and its preset, is read back whole, each path as the path rule keeps it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* const end = data + size;
    juce::String presetPath, irPath;
    if (!takePath(data, end, presetPath) || !takePath(data, end, irPath))
        return 0;

    auto& source = FuzzedProcessor::get();
    source.setCurrentPresetPath(presetPath);
    source.setTextParameter(0, irPath);
    juce::MemoryBlock state;
    source.getStateInformation(state);

    auto& target = restored();
    if (!target.restoreState(state.getData(), static_cast<int>(state.getSize())))
        std::abort();
    const juce::String keptPreset = StoredPath::isKeepable(presetPath) ? presetPath : juce::String();
    if (target.getCurrentPresetPath() != PresetPaths::sanitisePresetPath(keptPreset, target.getPresetFolder())
        || target.getTextParameter(0) != PresetPaths::keepableIrPath(irPath))
        std::abort();

    juce::XmlElement::TextFormat presetFormat;
    presetFormat.customEncoding = "UTF-8";
    auto preset = SafeXmlReader::parse(source.createStateXml(true)->toString(presetFormat));
    if (preset == nullptr || target.readStateXml(std::move(preset), true) != DurovexCorvantisAudioProcessor::presetLoaded)
        std::abort();
    FuzzedProcessor::check(target);
    return 0;
}

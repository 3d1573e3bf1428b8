// What one parameter change from the host costs the thread it comes on: the value is stored and
// carried to the module that owns it, which acts on it (a knob of the amplifier's tone stack,
// one of its power-amplifier controls, a module's on switch, a gain the audio path reads).
#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void ParameterChangeFromTheHost (benchmark::State& state)
{
    // The processor's timers need the message manager, as inside a host.
    static juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    auto* parameter = processor->getParameters()[(int) state.range (0)];

    float value = 0.25f;
    for (auto _ : state)
    {
        parameter->setValue (value);
        value = value < 0.5f ? 0.75f : 0.25f;
    }
}
// ampLow, ampBias, limiterOn, outputVolume.
BENCHMARK (ParameterChangeFromTheHost)->Arg (11)->Arg (16)->Arg (43)->Arg (42)->Unit (benchmark::kMicrosecond);
} // namespace

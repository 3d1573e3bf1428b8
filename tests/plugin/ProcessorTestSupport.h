#pragma once

#include "DurovexCorvantisAudioProcessor.h"

#include <memory>

// Small helpers shared by the processor tests.
namespace ProcessorTestSupport
{
inline std::unique_ptr<DurovexCorvantisAudioProcessor> makePrepared(double rate = 44100.0, int blockSize = 512)
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    p->prepareToPlay(rate, blockSize);
    return p;
}

// The path tests measure the processor's own gains and fades: the amplifier model is switched
// off, so that it passes its input bit-exact.
inline void switchAmplifierOff(DurovexCorvantisAudioProcessor& p) { p.setParameter(8, 0.0f); }

inline std::unique_ptr<DurovexCorvantisAudioProcessor> makePreparedPath(double rate = 44100.0, int blockSize = 512)
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    switchAmplifierOff(*p);
    p->prepareToPlay(rate, blockSize);
    return p;
}

inline void useMonoInput(DurovexCorvantisAudioProcessor& p)
{
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
    p.setBusesLayout(layout);
}

inline juce::AudioBuffer<float> constantBuffer(int numSamples, float left, float right)
{
    juce::AudioBuffer<float> b(2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        b.setSample(0, i, left);
        b.setSample(1, i, right);
    }
    return b;
}

inline void process(DurovexCorvantisAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}

// Default output volume 0.192 gives a gain of 0.384, input volume 0.5 a gain of 1.
constexpr float defaultChainGain = 2.0f * 0.192f;
}

#pragma once

#include "DurovexCorvantisAudioProcessor.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// Small helpers shared by the processor tests.
namespace ProcessorTestSupport
{
inline std::unique_ptr<DurovexCorvantisAudioProcessor> makePrepared(double rate = 44100.0, int blockSize = 512)
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    p->prepareToPlay(rate, blockSize);
    return p;
}

// Amplifier and cabinets off, so that the chain is its gains alone (gate, impulse response,
// output filter and limiter are off by default). Call before prepareToPlay.
inline void makeTransparent(DurovexCorvantisAudioProcessor& p)
{
    p.setParameter(8, 0.0f);  // ampOn
    p.setParameter(19, 0.0f); // cabOnA
    p.setParameter(28, 0.0f); // cabOnB
}

inline std::unique_ptr<DurovexCorvantisAudioProcessor> makeTransparentPrepared(double rate = 44100.0, int blockSize = 512)
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    makeTransparent(*p);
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

template <class ToneStack>
std::vector<double> targetCoefficients(const ToneStack& toneStack)
{
    const double* c = toneStack.getTargetCoefficients();
    return { c, c + ToneStack::numCoefficients };
}

// The coefficients the tone stack of the current model's Normal channel moves to, once a block
// of silence has picked up the last design.
inline std::vector<double> normalToneDesign(DurovexCorvantisAudioProcessor& p, int blockSize)
{
    auto block = constantBuffer(blockSize, 0.0f, 0.0f);
    process(p, block);
    const int type = p.getCurrentAmpType();
    if (type == 1)
        return targetCoefficients(dynamic_cast<FS&>(p.getAmpModel(1)).normalPreAmp().toneStack());
    if (type == 2)
        return targetCoefficients(dynamic_cast<FV&>(p.getAmpModel(2)).normalPreAmp().toneStack());
    return targetCoefficients(dynamic_cast<FT&>(p.getAmpModel(0)).normalPreAmp().toneStack());
}

// The same for a processor activated with the amplifier type, oversampling and bass control
// given and every other value at its default; kept, since the tests ask for a few many times.
inline std::vector<double> freshToneDesign(float type, float oversampling, float low, double rate, int blockSize)
{
    static std::map<std::tuple<float, float, float, double>, std::vector<double>> designs;
    const auto key = std::make_tuple(type, oversampling, low, rate);
    if (designs.count(key) == 0)
    {
        DurovexCorvantisAudioProcessor reference;
        reference.setParameter(9, type);
        reference.setParameter(7, oversampling);
        reference.setParameter(11, low);
        reference.prepareToPlay(rate, blockSize);
        designs[key] = normalToneDesign(reference, blockSize);
    }
    return designs[key];
}

// Whether the current model's Normal channel plays the bass control the processor stores.
inline bool playsStoredBass(DurovexCorvantisAudioProcessor& p, double rate, int blockSize)
{
    return normalToneDesign(p, blockSize)
           == freshToneDesign(p.getParameter(9), p.getParameter(7), p.getParameter(11), rate, blockSize);
}
}

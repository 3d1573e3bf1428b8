#pragma once

#include "DurovexCorvantisAudioProcessor.h"

#include <cmath>
#include <cstdlib>

// The processor the fuzz targets feed, made once (each input is applied on top of the last),
// and the checks every input must leave true.
namespace FuzzedProcessor
{
inline DurovexCorvantisAudioProcessor& get()
{
    static DurovexCorvantisAudioProcessor* processor = [] {
        auto* p = new DurovexCorvantisAudioProcessor();
        p->prepareToPlay(44100.0, 64);
        return p;
    }();
    return *processor;
}

// Aborts, which the fuzzer reports as a crash, when the processor is not in a sane state.
inline void check(DurovexCorvantisAudioProcessor& p)
{
    for (int i = 0; i < p.getNumParameters(); ++i)
    {
        const float v = p.getParameter(i);
        if (!(v >= 0.0f && v <= 1.0f))
            std::abort();
    }
    if (p.getActiveChannel() != 0 && p.getActiveChannel() != 1)
        std::abort();
    if (p.isSuspended() || !p.areModulesReady())
        std::abort();
    juce::AudioBuffer<float> block(2, 64);
    for (int i = 0; i < 64; ++i)
        for (int channel = 0; channel < 2; ++channel)
            block.setSample(channel, i, (i % 2 == 0) ? 0.5f : -0.5f);
    juce::MidiBuffer midi;
    p.processBlock(block, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            if (!std::isfinite(block.getSample(channel, i)))
                std::abort();
}
}

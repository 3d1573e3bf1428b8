#pragma once

#include "ToneStackTestSupport.h"

#include <memory>
#include <vector>

// Shared by the stage tests: one channel of a model (its pre and power amplifier) behind a
// uniform handle, prepared the way the model prepares a channel, and a few signal measures.

enum class Channel
{
    Normal,
    Vibrato
};

struct ChannelSettings
{
    Controls tone;
    float bias = 0.5f;
    float sag = 0.0f;
    int exponent = 0;
    float rate = 44100.0f;
};

class ChannelRig
{
public:
    virtual ~ChannelRig() = default;
    // Rate, controls and factor, then reinitialise both stages and run the model's warm-up
    // (0.35 s of zeros through both stages).
    virtual void prepare(const ChannelSettings& settings) = 0;
    // Whole buffers, in blocks of kBlock samples; an empty right buffer means mono.
    virtual void processPre(std::vector<float>& left, std::vector<float>& right) = 0;
    virtual void processPower(std::vector<float>& left, std::vector<float>& right) = 0;
    virtual int loadedExponent() const = 0;
    // A volume change as the model makes it while playing: ramped from the next block.
    virtual void changeVolume(float volume) = 0;

    void processChain(std::vector<float>& left, std::vector<float>& right)
    {
        processPre(left, right);
        processPower(left, right);
    }

    static constexpr int kBlock = 256;
};
std::unique_ptr<ChannelRig> makeChannelRig(Model model, Channel channel);
const char* channelName(Channel channel);

std::vector<float> sine(double frequency, double amplitude, double rate, int numSamples);
double rms(const std::vector<float>& x, size_t begin, size_t end);
// Amplitude of the component at `frequency` over [begin, end), which should span whole periods.
double toneAmplitude(const std::vector<float>& x, double frequency, double rate, size_t begin, size_t end);
double decibels(double ratio);

#pragma once

#include <array>

// A delay of a whole number of samples on one channel, up to maximumDelay, with no allocation:
// the output is the input that many samples earlier, silence before the first input. It keeps
// its recent input whatever the delay, so the delay may change between blocks and a longer
// one then plays what came before.
class DelayLine
{
public:
    static constexpr int maximumDelay = 63;

    // output may be input. A delay outside 0..maximumDelay is held to that range.
    void process(const float* input, float* output, int numSamples, int delay);
    // Takes the input in without playing it.
    void push(const float* input, int numSamples);
    void clear();

private:
    static constexpr int ringSize = maximumDelay + 1;
    static_assert((ringSize & (ringSize - 1)) == 0, "the ring wraps by masking");

    std::array<float, ringSize> ring_ {};
    int write_ = 0;
};

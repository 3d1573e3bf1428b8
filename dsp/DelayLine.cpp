#include "DelayLine.h"

#include <algorithm>

void DelayLine::process(const float* input, float* output, int numSamples, int delay)
{
    const int d = std::clamp(delay, 0, maximumDelay);
    constexpr int mask = ringSize - 1;
    int write = write_;
    for (int i = 0; i < numSamples; ++i)
    {
        // Stored before it is read back, so that a delay of 0 passes the sample itself and the
        // output may overwrite the input.
        ring_[static_cast<size_t>(write)] = input[i];
        output[i] = ring_[static_cast<size_t>((write - d) & mask)];
        write = (write + 1) & mask;
    }
    write_ = write;
}

void DelayLine::push(const float* input, int numSamples)
{
    constexpr int mask = ringSize - 1;
    for (int i = 0; i < numSamples; ++i)
    {
        ring_[static_cast<size_t>(write_)] = input[i];
        write_ = (write_ + 1) & mask;
    }
}

void DelayLine::clear()
{
    ring_.fill(0.0f);
    write_ = 0;
}

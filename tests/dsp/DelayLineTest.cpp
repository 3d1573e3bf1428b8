#include "DelayLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Samples from+1, from+2, ...: every value names the sample it is.
std::vector<float> count(int length, int from)
{
    std::vector<float> x(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(from + i + 1);
    return x;
}

// What a line playing `delay` late gives for sample n of a counting input.
float expected(int n, int delay) { return n - delay < 0 ? 0.0f : static_cast<float>(n - delay + 1); }
} // namespace

// In blocks of any length, in place or not, the output is the input that many samples earlier,
// silence before the first input.
TEST(DelayLine, OutputIsTheInputThatManySamplesEarlierFromSilence)
{
    for (const int delay : { 0, 1, 10, DelayLine::maximumDelay })
        for (const int block : { 1, 7, 64, 200 })
            for (const bool inPlace : { false, true })
            {
                SCOPED_TRACE(::testing::Message()
                             << "delay " << delay << ", block " << block << (inPlace ? ", in place" : ""));
                DelayLine line;
                for (int start = 0; start < 600; start += block)
                {
                    auto in = count(block, start);
                    std::vector<float> out(in.size());
                    float* target = inPlace ? in.data() : out.data();
                    line.process(in.data(), target, block, delay);
                    for (int i = 0; i < block; ++i)
                        ASSERT_EQ(target[i], expected(start + i, delay)) << start + i;
                }
            }
}

// The line keeps its input whatever the delay, and what it only took in: a longer delay plays
// what came before the change, and a delay past the longest is held to it.
TEST(DelayLine, ALongerDelayPlaysTheInputFromBeforeTheChange)
{
    DelayLine line;
    auto first = count(100, 0);
    line.process(first.data(), first.data(), 100, 2);
    const auto taken = count(50, 100);
    line.push(taken.data(), 50);

    auto next = count(20, 150);
    line.process(next.data(), next.data(), 20, 30);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(next[static_cast<size_t>(i)], expected(150 + i, 30)) << i;

    auto beyond = count(20, 170);
    line.process(beyond.data(), beyond.data(), 20, DelayLine::maximumDelay + 5);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(beyond[static_cast<size_t>(i)], expected(170 + i, DelayLine::maximumDelay)) << i;

    line.clear();
    auto silent = count(5, 190);
    line.process(silent.data(), silent.data(), 5, 3);
    EXPECT_EQ(silent, (std::vector<float> { 0.0f, 0.0f, 0.0f, 191.0f, 192.0f }));
}

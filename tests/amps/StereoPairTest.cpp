// Stereo runs left and right side by side (SSE2 pairs where the maths allows); each channel
// must still come out bit for bit as the mono path computes it alone.
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct PairCase
{
    Model model;
    Channel channel;
    int exponent;
};

std::string pairCaseName(const testing::TestParamInfo<PairCase>& info)
{
    return modelName(info.param.model) + channelName(info.param.channel) + "x"
           + std::to_string(1 << info.param.exponent);
}

std::vector<float> mix(double f1, double f2, double level, int n)
{
    std::vector<float> a = sine(f1, level, 44100.0, n);
    const std::vector<float> b = sine(f2, 0.6 * level, 44100.0, n);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class StereoPair : public testing::TestWithParam<PairCase>
{
};
} // namespace

// Different material on each side, driven hard enough to reach the valves' edges, with sag on
// and a tone change mid-way; both stages of the channel.
TEST_P(StereoPair, EachChannelEqualsTheMonoPathBitForBit)
{
    const PairCase c = GetParam();
    ChannelSettings settings;
    settings.exponent = c.exponent;
    settings.sag = 0.7f;
    settings.bias = 0.3f;
    const int n = 6000;
    const std::vector<float> left = mix(196.0, 1318.0, 1.5, n);
    const std::vector<float> right = mix(110.0, 2093.0, 0.4, n);

    auto run = [&](std::vector<float>& l, std::vector<float>& r) {
        auto rig = makeChannelRig(c.model, c.channel);
        rig->prepare(settings);
        std::vector<float> firstL(l.begin(), l.begin() + n / 2), secondL(l.begin() + n / 2, l.end());
        std::vector<float> firstR, secondR;
        if (!r.empty())
        {
            firstR.assign(r.begin(), r.begin() + n / 2);
            secondR.assign(r.begin() + n / 2, r.end());
        }
        rig->processChain(firstL, firstR);
        rig->changeVolume(0.9f);
        rig->processChain(secondL, secondR);
        std::copy(firstL.begin(), firstL.end(), l.begin());
        std::copy(secondL.begin(), secondL.end(), l.begin() + n / 2);
        if (!r.empty())
        {
            std::copy(firstR.begin(), firstR.end(), r.begin());
            std::copy(secondR.begin(), secondR.end(), r.begin() + n / 2);
        }
    };
    std::vector<float> stereoL = left, stereoR = right;
    run(stereoL, stereoR);
    std::vector<float> monoL = left, monoR = right, none;
    run(monoL, none);
    run(monoR, none);
    EXPECT_TRUE(sameBits(stereoL, monoL));
    EXPECT_TRUE(sameBits(stereoR, monoR));
}

INSTANTIATE_TEST_SUITE_P(
    ChannelsAndFactors, StereoPair,
    testing::Values(PairCase{ Model::FT, Channel::Normal, 0 }, PairCase{ Model::FT, Channel::Normal, 3 },
                    PairCase{ Model::FT, Channel::Vibrato, 1 }, PairCase{ Model::FS, Channel::Normal, 2 },
                    PairCase{ Model::FS, Channel::Vibrato, 3 }, PairCase{ Model::FV, Channel::Normal, 1 },
                    PairCase{ Model::FV, Channel::Vibrato, 3 }),
    pairCaseName);

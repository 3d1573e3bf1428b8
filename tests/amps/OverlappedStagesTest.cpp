/*
 * Checks that having the power amplifier drive its pre amplifier through processMonoAfter gives
 * the same bits as running the pre amplifier's processMono and then the power amplifier's. Two
 * pairs are set up alike. Each block of a slowly modulated sine is copied: pair A processes it in
 * two steps, and pair B through processMonoAfter, falling back to the two steps when that returns
 * false. The test runs the FT normal and FV vibrato pairs at exponents 0 to 3 and sag 0 and 0.7.
 */
#include "FVVibratoPowerAmp.h"
#include "FVVibratoPreAmp.h"
#include "FTNormalPowerAmp.h"
#include "FTNormalPreAmp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Runs a pre and a power amplifier over the same input twice: one stage after the other, and
// overlapped by the power amplifier, in blocks of every given size; counts the output samples
// whose bits differ.
template <class Pre, class Power>
int overlappedMismatches(int exponent, float sag, const std::vector<int>& blockSizes)
{
    Pre preA, preB;
    Power powerA, powerB;
    for (FxModuleBase* stage : std::initializer_list<FxModuleBase*> { &preA, &preB, &powerA, &powerB })
        stage->setSampleRate(48000.0f);
    for (Pre* pre : { &preA, &preB })
    {
        pre->setVolume(0.9f);
        pre->setOversamplingExponent(exponent);
        pre->reinitialise();
    }
    for (Power* power : { &powerA, &powerB })
    {
        power->setSag(sag);
        power->setOversamplingExponent(exponent);
        power->reinitialise();
    }
    int mismatches = 0;
    int n = 0;
    // Forty rounds over sizes 1, 7, 64, 2 and 33 give 4280 samples, so block boundaries land at
    // many offsets and state carried across uneven blocks is exercised.
    for (int round = 0; round < 40; ++round)
        for (const int size : blockSizes)
        {
            std::vector<float> a(static_cast<size_t>(size)), b;
            for (float& x : a)
            {
                x = 0.8f * std::sin(0.013f * static_cast<float>(n)) * std::sin(0.0007f * static_cast<float>(n));
                // n runs on across blocks and rounds, so the input is one continuous waveform
                // rather than restarting each block.
                ++n;
            }
            b = a;
            preA.processMono(a.data(), size);
            powerA.processMono(a.data(), size);
            const bool overlapped = powerB.processMonoAfter(preB, b.data(), size);
            if (!overlapped)
            {
                preB.processMono(b.data(), size);
                powerB.processMono(b.data(), size);
            }
            // Overlap must happen exactly when oversampling is on. At exponent 0, processMonoAfter
            // has to decline and the two-step fallback is what gets compared.
            EXPECT_EQ(overlapped, exponent > 0);
            for (int i = 0; i < size; ++i)
                mismatches += std::memcmp(&a[static_cast<size_t>(i)], &b[static_cast<size_t>(i)], sizeof(float)) != 0;
        }
    return mismatches;
}
} // namespace

TEST(OverlappedStages, GiveTheBitsOfThePreThenThePowerAmplifierAtEveryFactorAndBlockSize)
{
    const std::vector<int> sizes { 1, 7, 64, 2, 33 };
    for (int exponent = 0; exponent <= 3; ++exponent)
        for (const float sag : { 0.0f, 0.7f })
        {
            EXPECT_EQ((overlappedMismatches<FTNormalPreAmp, FTNormalPowerAmp>(exponent, sag, sizes)), 0)
                << "FT normal, exponent " << exponent << ", sag " << sag;
            EXPECT_EQ((overlappedMismatches<FVVibratoPreAmp, FVVibratoPowerAmp>(exponent, sag, sizes)), 0)
                << "FV vibrato, exponent " << exponent << ", sag " << sag;
        }
}

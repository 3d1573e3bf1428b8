/*
 * Builds the stage tests' channel handle. A Rig pairs one model's pre-amplifier and
 * power-amplifier classes. prepare sets both up and warms them with zeros, and processPre and
 * processPower feed whole buffers through processInBlocks in kBlock chunks. makeChannelRig picks
 * the pair from the model and channel, and the free functions make sine inputs and measure level,
 * one frequency's amplitude and decibels.
 */
#include "StageTestSupport.h"

#include "FSNormalPowerAmp.h"
#include "FSNormalPreAmp.h"
#include "FSVibratoPowerAmp.h"
#include "FSVibratoPreAmp.h"
#include "FTNormalPowerAmp.h"
#include "FTNormalPreAmp.h"
#include "FTVibratoPowerAmp.h"
#include "FTVibratoPreAmp.h"
#include "FVNormalPowerAmp.h"
#include "FVNormalPreAmp.h"
#include "FVVibratoPowerAmp.h"
#include "FVVibratoPreAmp.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
template <class Stage>
void processInBlocks(Stage& stage, std::vector<float>& left, std::vector<float>& right)
{
    // An empty right buffer selects the mono path. In stereo, right must hold at least left.size()
    // samples, since only the left size sets the count.
    const bool stereo = !right.empty();
    const int n = static_cast<int>(left.size());
    for (int start = 0; start < n; start += ChannelRig::kBlock)
    {
        // The last block takes the remainder: 600 samples run as 256, 256 and 88.
        const int count = std::min(ChannelRig::kBlock, n - start);
        if (stereo)
            stage.processStereo(left.data() + start, right.data() + start, count);
        else
            stage.processMono(left.data() + start, count);
    }
}

template <class Pre, class Power>
class Rig final : public ChannelRig
{
public:
    void prepare(const ChannelSettings& s) override
    {
        pre_.setSampleRate(s.rate);
        power_.setSampleRate(s.rate);
        pre_.setLow(s.tone.low);
        pre_.setMid(s.tone.mid);
        pre_.setHigh(s.tone.high);
        pre_.setVolume(s.tone.volume);
        pre_.setBrightOn(s.tone.bright);
        power_.setBias(s.bias);
        power_.setSag(s.sag);
        pre_.setOversamplingExponent(s.exponent);
        power_.setOversamplingExponent(s.exponent);
        // Both stages are reinitialised only after every setter has run, and the warm-up follows
        // the reinitialisation.
        pre_.reinitialise();
        power_.reinitialise();
        // The warm-up is 0.35 s at the given rate, truncated: 15435 samples at 44100 Hz.
        const int warmUp = static_cast<int>(0.35 * static_cast<double>(s.rate));
        for (int i = 0; i < warmUp; ++i)
        {
            double left = 0.0;
            double right = 0.0;
            // Each zero goes through the pre stage and then the power stage, in double precision,
            // the same order processChain uses for buffers.
            pre_.processSampleOversampled(&left, &right);
            power_.processSampleOversampled(&left, &right);
        }
    }
    void processPre(std::vector<float>& left, std::vector<float>& right) override
    {
        processInBlocks(pre_, left, right);
    }
    void processPower(std::vector<float>& left, std::vector<float>& right) override
    {
        processInBlocks(power_, left, right);
    }
    // Reports only the pre stage's loaded exponent; the power stage's is not consulted.
    int loadedExponent() const override { return pre_.getLoadedExponent(); }
    void changeVolume(float volume) override
    {
        pre_.setVolume(volume);
        // Only the tone stack is refreshed and nothing is reinitialised, so the rest of the pre
        // stage keeps its running state.
        pre_.refreshToneStack();
    }

private:
    Pre pre_;
    Power power_;
};
} // namespace

std::unique_ptr<ChannelRig> makeChannelRig(Model model, Channel channel)
{
    const bool normal = channel == Channel::Normal;
    switch (model)
    {
        case Model::FT:
            if (normal)
                return std::make_unique<Rig<FTNormalPreAmp, FTNormalPowerAmp>>();
            return std::make_unique<Rig<FTVibratoPreAmp, FTVibratoPowerAmp>>();
        case Model::FS:
            if (normal)
                return std::make_unique<Rig<FSNormalPreAmp, FSNormalPowerAmp>>();
            return std::make_unique<Rig<FSVibratoPreAmp, FSVibratoPowerAmp>>();
        case Model::FV:
            if (normal)
                return std::make_unique<Rig<FVNormalPreAmp, FVNormalPowerAmp>>();
            return std::make_unique<Rig<FVVibratoPreAmp, FVVibratoPowerAmp>>();
    }
    // Reached only for a model value outside the three listed, and the caller then holds a null
    // rig.
    return nullptr;
}

const char* channelName(Channel channel)
{
    return channel == Channel::Normal ? "Normal" : "Vibrato";
}

std::vector<float> sine(double frequency, double amplitude, double rate, int numSamples)
{
    std::vector<float> x(static_cast<size_t>(numSamples));
    for (int i = 0; i < numSamples; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
    return x;
}

double rms(const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
    // Root of the mean square over [begin, end); an empty range gives 0/0, which is NaN.
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double toneAmplitude(const std::vector<float>& x, double frequency, double rate, size_t begin, size_t end)
{
    std::complex<double> sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(x[i]) * std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(i) / rate);
    return 2.0 * std::abs(sum) / static_cast<double>(end - begin);
}

double decibels(double ratio)
{
    // Converts an amplitude ratio to decibels: 2 gives about 6.02, 0.5 about -6.02, and 0 gives
    // minus infinity.
    return 20.0 * std::log10(ratio);
}

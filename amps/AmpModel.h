/*
 * Binds four concrete stage types to the channel hooks of AmpModelBase and routes each hook by
 * channel index to the Normal or the Vibrato pair, with the pre amplifier always ahead of the
 * power amplifier on the same buffers. Tone controls go to both pre amplifiers and power controls
 * to both power amplifiers, so an idle channel already holds the current settings when a switch
 * loads it. Loading gives both stages of a channel the same oversampling exponent before they
 * reinitialise or reload coefficients. A mono run overlaps the two stages only where the power
 * type offers processMonoAfter.
 */
#pragma once

#include "AmpChannel.h"
#include "AmpModelBase.h"
#include "AmpModelParameter.h"

#include <type_traits>
#include <utility>

// An amplifier model over its four stages: the pre and power amplifier of the Normal and of the
// Vibrato channel. The three models differ only in these classes. Every stage call is direct,
// so the warm-up loop and the block calls compile without virtual dispatch.
template <class NormalPreAmp, class VibratoPreAmp, class NormalPowerAmp, class VibratoPowerAmp>
class AmpModel : public AmpModelBase
{
public:
    // Parameter storage must exist before the defaults are written. update() then leaves the
    // current channel and the applied oversampling at -1 until activation picks them.
    AmpModel()
    {
        allocateParameters(numAmpModelParameters);
        setParametersToDefaults();
        reset();
        update();
    }

    // The worker lets go of the model before the stages go, so that no run reaches them half
    // destroyed.
    ~AmpModel() override { detachWorker(); }

    // Only the pre amplifier is asked, since load gives both stages one exponent. Any index other
    // than Normal or Vibrato gives -1, which resetChannel clamps to 0.
    int getLoadedOversampling(int channel) const override
    {
        if (channel == Normal)
            return normalPreAmp_.getLoadedExponent();
        if (channel == Vibrato)
            return vibratoPreAmp_.getLoadedExponent();
        return -1;
    }

    const NormalPreAmp& normalPreAmp() const { return normalPreAmp_; }
    const VibratoPreAmp& vibratoPreAmp() const { return vibratoPreAmp_; }
    const NormalPowerAmp& normalPowerAmp() const { return normalPowerAmp_; }
    const VibratoPowerAmp& vibratoPowerAmp() const { return vibratoPowerAmp_; }

protected:
    void setStageSampleRates(float rate) override
    {
        normalPreAmp_.setSampleRate(rate);
        vibratoPreAmp_.setSampleRate(rate);
        normalPowerAmp_.setSampleRate(rate);
        vibratoPowerAmp_.setSampleRate(rate);
    }

    void resetStages() override
    {
        normalPreAmp_.reset();
        vibratoPreAmp_.reset();
        normalPowerAmp_.reset();
        vibratoPowerAmp_.reset();
    }

    void updateStages() override
    {
        normalPreAmp_.update();
        vibratoPreAmp_.update();
        normalPowerAmp_.update();
        vibratoPowerAmp_.update();
    }

    // The pre amplifier writes its output in place and the power amplifier reads it from there. An
    // unknown channel index leaves the buffers untouched.
    void runChannelStereo(int channel, float* left, float* right, int numSamples) override
    {
        if (channel == Normal)
        {
            normalPreAmp_.processStereo(left, right, numSamples);
            normalPowerAmp_.processStereo(left, right, numSamples);
        }
        else if (channel == Vibrato)
        {
            vibratoPreAmp_.processStereo(left, right, numSamples);
            vibratoPowerAmp_.processStereo(left, right, numSamples);
        }
    }

    void runChannelMono(int channel, float* samples, int numSamples) override
    {
        if (channel == Normal)
            runMono(normalPreAmp_, normalPowerAmp_, samples, numSamples);
        else if (channel == Vibrato)
            runMono(vibratoPreAmp_, vibratoPowerAmp_, samples, numSamples);
    }

    void loadChannel(int channel, int exponent, bool fromStartState) override
    {
        if (channel == Normal)
            load(normalPreAmp_, normalPowerAmp_, exponent, fromStartState);
        else if (channel == Vibrato)
            load(vibratoPreAmp_, vibratoPowerAmp_, exponent, fromStartState);
    }

    void warmUpChannel(int channel) override
    {
        if (channel == Normal)
            warmUp(normalPreAmp_, normalPowerAmp_);
        else if (channel == Vibrato)
            warmUp(vibratoPreAmp_, vibratoPowerAmp_);
    }

    void refreshToneStack(int channel) override
    {
        if (channel == Normal)
            normalPreAmp_.refreshToneStack();
        else if (channel == Vibrato)
            vibratoPreAmp_.refreshToneStack();
    }

    // Both channels are set, the heard one and the idle one alike. Bright is on for any value
    // above zero, and indices other than these five are ignored.
    void setToneControl(int index, float value) override
    {
        switch (index)
        {
        case ampLow:
            normalPreAmp_.setLow(value);
            vibratoPreAmp_.setLow(value);
            break;
        case ampMid:
            normalPreAmp_.setMid(value);
            vibratoPreAmp_.setMid(value);
            break;
        case ampHigh:
            normalPreAmp_.setHigh(value);
            vibratoPreAmp_.setHigh(value);
            break;
        case ampVolume:
            normalPreAmp_.setVolume(value);
            vibratoPreAmp_.setVolume(value);
            break;
        case ampBrightOn:
            normalPreAmp_.setBrightOn(value > 0.0f);
            vibratoPreAmp_.setBrightOn(value > 0.0f);
            break;
        default: break;
        }
    }

    // Any index other than bias or sag is ignored.
    void setPowerControl(int index, float value) override
    {
        if (index == ampBias)
        {
            normalPowerAmp_.setBias(value);
            vibratoPowerAmp_.setBias(value);
        }
        else if (index == ampSag)
        {
            normalPowerAmp_.setSag(value);
            vibratoPowerAmp_.setSag(value);
        }
    }

private:
    // Detection idiom: RunsAfter is true only when Power has a processMonoAfter that can be called
    // with a Pre&, a null pointer and 0.
    template <class Pre, class Power, class = void>
    struct RunsAfter : std::false_type
    {
    };
    template <class Pre, class Power>
    struct RunsAfter<Pre, Power,
                     std::void_t<decltype(std::declval<Power&>().processMonoAfter(std::declval<Pre&>(), nullptr, 0))>>
        : std::true_type
    {
    };

    // Both stages overlapped where they can (see PowerAmpStage::processMonoAfter).
    template <class Pre, class Power>
    static void runMono(Pre& pre, Power& power, float* samples, int numSamples)
    {
        if constexpr (RunsAfter<Pre, Power>::value)
        {
            // The overlapped path is tried only when both stages run at one exponent. If
            // processMonoAfter returns false, the two stages run one after the other instead.
            if (pre.getLoadedExponent() == power.getLoadedExponent()
                && power.processMonoAfter(pre, samples, numSamples))
                return;
        }
        pre.processMono(samples, numSamples);
        power.processMono(samples, numSamples);
    }

    template <class Pre, class Power>
    static void load(Pre& pre, Power& power, int exponent, bool fromStartState)
    {
        pre.setOversamplingExponent(exponent);
        power.setOversamplingExponent(exponent);
        // runDeferredWork passes true for an incoming channel, and resetChannel passes false. The
        // exponent is set first in both cases, so the reinitialisation or the coefficient reload
        // uses the new factor.
        if (fromStartState)
        {
            pre.reinitialise();
            power.reinitialise();
        }
        else
        {
            pre.loadCoefficients();
            power.loadCoefficients();
        }
    }

    // Settles the channel's filters on the valves' resting output before it is heard.
    template <class Pre, class Power>
    void warmUp(Pre& pre, Power& power)
    {
        // At 48000 Hz this is 16800 samples. Every sample feeds zero into both sides in double
        // precision, and the result is thrown away: only the stages' internal state is kept.
        const int count = warmUpLength();
        for (int i = 0; i < count; ++i)
        {
            double left = 0.0;
            double right = 0.0;
            pre.processSampleOversampled(&left, &right);
            power.processSampleOversampled(&left, &right);
        }
    }

    // Both channel pairs always exist, so the idle pair can be loaded and warmed up, and a
    // crossfade can run it next to the heard pair.
    NormalPreAmp normalPreAmp_;
    VibratoPreAmp vibratoPreAmp_;
    NormalPowerAmp normalPowerAmp_;
    VibratoPowerAmp vibratoPowerAmp_;
};

#include "NewAmpLimiter.h"

#include "NormalisedValue.h"

#include <cmath>

namespace
{
// Window lengths by rate band: about half a millisecond of look-ahead at every rate.
int windowForRate(float rate)
{
    if (rate < 23025.0f)
        return 11;
    if (rate < 34050.0f)
        return 12;
    if (rate < 46000.0f)
        return 22;
    if (rate < 68000.0f)
        return 24;
    if (rate < 92000.0f)
        return 44;
    if (rate < 136200.0f)
        return 48;
    if (rate < 184200.0f)
        return 88;
    return 96;
}

// A sample that is not a number would stay in the envelope for good; treat it as silence.
inline float finiteOrSilence(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}

// Added to every input sample to keep the envelope out of the denormal range through silence.
constexpr float silenceOffset = 1e-20f;

// A delayed input sample less the offset (entries cleared by reset have none): every sample
// above 1e-12 comes out as it came in, and silence as silence.
inline float withoutOffset(double kept)
{
    return kept == 0.0 ? 0.0f : static_cast<float>(kept) - silenceOffset;
}
} // namespace

NewAmpLimiter::NewAmpLimiter()
{
    setOnSwitch(getParameterDefault(0) > 0.0f);
    // The coefficients hold for the construction rate until the owner sets its own.
    computeCoefficients();
    reset();
    update();
}

void NewAmpLimiter::setSampleRate(float rate)
{
    if (!(std::isfinite(rate) && rate > 0.0f))
        return;
    ModuleModel::setSampleRate(rate);
    computeCoefficients();
}

void NewAmpLimiter::computeCoefficients()
{
    lookAhead_ = windowForRate(sampleRate_);
    const int w = lookAhead_;
    // The kept sum is over the window just set.
    envelopeSum_ = windowSum((ringIndex_ - 1) & ringMask);
    // The attack segment falls to 1/101 over the window plus one sample.
    const double d = std::exp(std::log(1.0 / 101.0) / static_cast<double>(w + 1));
    attackCoefficient_ = 1.0 - d;
    double sum = 0.0;
    double power = d;
    for (int j = 2; j <= w + 1; ++j)
    {
        power *= d;
        sum += power;
    }
    lookAheadFactor_ = sum / static_cast<double>(w);
    const float releaseSamples = sampleRate_ * 0.1f;  // 100 ms
    releaseCoefficient_ = std::exp(-1.0 / static_cast<double>(releaseSamples));
    outputGain_ = static_cast<double>(std::exp(-0.01151293f));  // -0.1 dB
}

void NewAmpLimiter::reset()
{
    delayLeft_.fill(0.0);
    delayRight_.fill(0.0);
    smoothRing_.fill(0.0);
    peakRing_.fill(0.0);
    peakAge_ = 255;  // the first sample rescans the window
    envelopeAverage_ = 0.0;
    envelopeSum_ = 0.0;
    ringIndex_ = 0;
}

void NewAmpLimiter::copyLeftStateToRight() { delayRight_ = delayLeft_; }

void NewAmpLimiter::setParameter(int index, float value)
{
    if (index == 0 && sanitiseNormalisedValue(value))
        setOnSwitch(value > 0.0f);
}

void NewAmpLimiter::updateParameter(int index)
{
    if (index == 0)
        applyOnSwitch();
}

float NewAmpLimiter::getParameterDefault(int index)
{
    return 0.0f;
}

const char* NewAmpLimiter::getParameterName(int index)
{
    return index == 0 ? "onBypass" : "";
}

double NewAmpLimiter::windowSum(int index) const
{
    double sum = 0.0;
    for (int age = 0; age < lookAhead_; ++age)
        sum += smoothRing_[static_cast<size_t>((index - age) & ringMask)];
    return sum;
}

double NewAmpLimiter::windowPeak(int index)
{
    const int w = lookAhead_;
    double peak;
    if (peakAge_ > w - 1)
    {
        // The held maximum has left the window: rescan it, newest first, so that of equal
        // values the oldest is held.
        peak = peakRing_[static_cast<size_t>(index)];
        peakAge_ = 0;
        for (int age = 1; age < w; ++age)
        {
            const double value = peakRing_[static_cast<size_t>((index - age) & ringMask)];
            if (value >= peak)
            {
                peak = value;
                peakAge_ = age;
            }
        }
    }
    else
    {
        const double held = peakRing_[static_cast<size_t>((index - peakAge_) & ringMask)];
        const double newest = peakRing_[static_cast<size_t>(index)];
        if (newest >= held)
        {
            peak = newest;
            peakAge_ = 0;
        }
        else
        {
            peak = held;
        }
    }
    ++peakAge_;
    return peak;
}

template <bool Stereo, NewAmpLimiter::Output Out>
void NewAmpLimiter::limit(float* left, float* right, float* delayedLeft, float* delayedRight, int numSamples)
{
    const int w = lookAhead_;
    const double k = lookAheadFactor_;
    const double oneMinusK = 1.0 - k;
    const double attack = attackCoefficient_;
    const double release = releaseCoefficient_;
    const double window = static_cast<double>(w);
    const double outputGain = outputGain_;

    for (int n = 0; n < numSamples; ++n)
    {
        const int i = ringIndex_ & ringMask;
        const size_t now = static_cast<size_t>(i);
        const size_t out = static_cast<size_t>((i - w + 1) & ringMask);

        delayLeft_[now] = static_cast<double>(finiteOrSilence(left[n]) + silenceOffset);
        double level = std::fabs(delayLeft_[now]);
        if (Stereo)
        {
            delayRight_[now] = static_cast<double>(finiteOrSilence(right[n]) + silenceOffset);
            level = std::fmax(level, std::fabs(delayRight_[now]));
        }

        // Ahead of the average: the level the envelope must reach within the window.
        const double previousAverage = envelopeAverage_;
        const double target = (level - k * previousAverage) / oneMinusK;
        peakRing_[now] = std::fmax(level, target);

        const double peak = windowPeak(i);
        const double t = peak > previousAverage ? attack : release;
        smoothRing_[now] = t * smoothRing_[static_cast<size_t>((i - 1) & ringMask)] + (1.0 - t) * peak;

        // The window's sum, kept by adding what enters and taking off what leaves, and summed
        // afresh once per turn of the ring so that no rounding builds up.
        if (i == 0)
            envelopeSum_ = windowSum(i);
        else
            envelopeSum_ += smoothRing_[now] - smoothRing_[static_cast<size_t>((i - w) & ringMask)];
        envelopeAverage_ = envelopeSum_ / window;

        if (Out == Output::delayed)
        {
            left[n] = withoutOffset(delayLeft_[out]);
            if (Stereo)
                right[n] = withoutOffset(delayRight_[out]);
        }
        else
        {
            if (Out == Output::limitedAndDelayed)
            {
                delayedLeft[n] = withoutOffset(delayLeft_[out]);
                if (Stereo)
                    delayedRight[n] = withoutOffset(delayRight_[out]);
            }
            const double gain = std::fmin(1.0 / envelopeAverage_, 1.0);
            left[n] = static_cast<float>(gain * delayLeft_[out] * outputGain);
            if (Stereo)
                right[n] = static_cast<float>(gain * delayRight_[out] * outputGain);
        }

        ringIndex_ = i + 1;
    }
}

void NewAmpLimiter::limitStereo(float* left, float* right, int numSamples)
{
    limit<true, Output::limited>(left, right, nullptr, nullptr, numSamples);
}

void NewAmpLimiter::limitMono(float* samples, int numSamples)
{
    limit<false, Output::limited>(samples, nullptr, nullptr, nullptr, numSamples);
}

void NewAmpLimiter::delayStereo(float* left, float* right, int numSamples)
{
    followLeftAfterMonoBlocks();
    limit<true, Output::delayed>(left, right, nullptr, nullptr, numSamples);
}

void NewAmpLimiter::delayMono(float* samples, int numSamples)
{
    noteMonoBlock();
    limit<false, Output::delayed>(samples, nullptr, nullptr, nullptr, numSamples);
}

void NewAmpLimiter::processBlockStereo(float* left, float* right, int numSamples)
{
    limitStereo(left, right, numSamples);
}

void NewAmpLimiter::processBlockMono(float* samples, int numSamples)
{
    limitMono(samples, numSamples);
}

void NewAmpLimiter::passBypassed(float* left, float* right, int numSamples)
{
    if (right != nullptr)
        delayStereo(left, right, numSamples);
    else
        delayMono(left, numSamples);
}

void NewAmpLimiter::processWithBypassed(float* left, float* right, float* bypassLeft, float* bypassRight,
                                        int numSamples)
{
    if (right != nullptr)
        limit<true, Output::limitedAndDelayed>(left, right, bypassLeft, bypassRight, numSamples);
    else
        limit<false, Output::limitedAndDelayed>(left, nullptr, bypassLeft, nullptr, numSamples);
}

/*
 * Band-limits the signal in double precision with a high-pass followed by a low-pass. setParameter
 * maps the controls to cutoffs in hertz and stores them in atomics. applyCutoffs runs at the start
 * of every block and in prepareModule, and passes a cutoff to its section only when it differs
 * from the one last applied. Marking an applied cutoff -1 forces it to be set again. Samples that
 * are not finite enter the sections as zero.
 */
#include "OutputFilter.h"

#include "NormalisedValue.h"
#include "SkewBase81.h"

#include <cmath>

namespace
{
constexpr const char* parameterNames[OutputFilter::numFilterParameters] = { "Bypass", "HpFrequency", "LpFrequency" };
// The high-pass control defaults to 0 and the low-pass control to 1, the two ends of their ranges.
constexpr float parameterDefaults[OutputFilter::numFilterParameters] = { 1.0f, 0.0f, 1.0f };

// A sample that is not a number would stay in a section's state for good; treat it as silence.
inline double finiteOrSilence(float x)
{
    return std::isfinite(x) ? static_cast<double>(x) : 0.0;
}
} // namespace

OutputFilter::OutputFilter()
{
    allocateParameters(numFilterParameters);
    setParametersToDefaults();
    reset();
    update();
}

void OutputFilter::setSampleRate(float rate)
{
    if (!(std::isfinite(rate) && rate > 0.0f))
        return;
    ModuleModel::setSampleRate(rate);
    highpass_.setSampleRate(rate);
    lowpass_.setSampleRate(rate);
    // Section coefficients depend on the rate, so both cutoffs are marked unapplied and the next
    // applyCutoffs recomputes them at the new rate.
    appliedHighpass_ = -1.0f;
    appliedLowpass_ = -1.0f;
}

void OutputFilter::reset()
{
    highpass_.reset();
    lowpass_.reset();
}

void OutputFilter::copyLeftStateToRight()
{
    highpass_.copyLeftStateToRight();
    lowpass_.copyLeftStateToRight();
}

void OutputFilter::update()
{
    highpass_.update();
    lowpass_.update();
    // Marks both cutoffs unapplied so that the next applyCutoffs sets them again after the
    // sections' own update.
    appliedHighpass_ = -1.0f;
    appliedLowpass_ = -1.0f;
}

void OutputFilter::setParameter(int index, float value)
{
    if (index < 0 || index >= numFilterParameters || !sanitiseNormalisedValue(value))
        return;
    storeParameter(index, value, [this, index](float v) {
        switch (index)
        {
            case bypassParameter: setOnSwitch(v > 0.0f); break;
            case highpassParameter:
                // Cutoffs are only computed and stored on the parameter's thread; the audio thread
                // hands them to the sections in applyCutoffs.
                highpassFrequency_.store(5.0f + 995.0f * skewBase81(v), std::memory_order_relaxed);
                break;
            case lowpassParameter:
                lowpassFrequency_.store(1000.0f + 19000.0f * skewBase81(v), std::memory_order_relaxed);
                break;
            default: break;
        }
    });
}

void OutputFilter::updateParameter(int index)
{
    if (index == bypassParameter)
        applyOnSwitch();
}

float OutputFilter::getParameterDefault(int index)
{
    return (index >= 0 && index < numFilterParameters) ? parameterDefaults[index] : 0.0f;
}

const char* OutputFilter::getParameterName(int index)
{
    return (index >= 0 && index < numFilterParameters) ? parameterNames[index] : "";
}

void OutputFilter::prepareModule()
{
    appliedHighpass_ = -1.0f;
    appliedLowpass_ = -1.0f;
    // Forces both sections to take the stored cutoffs before any block runs.
    applyCutoffs();
}

void OutputFilter::applyCutoffs()
{
    const float highpass = highpassFrequency_.load(std::memory_order_relaxed);
    // An exact comparison: only a changed value costs a setCutoff, so calling this every block is
    // cheap.
    if (highpass != appliedHighpass_)
    {
        highpass_.setCutoff(highpass);
        appliedHighpass_ = highpass;
    }
    const float lowpass = lowpassFrequency_.load(std::memory_order_relaxed);
    if (lowpass != appliedLowpass_)
    {
        lowpass_.setCutoff(lowpass);
        appliedLowpass_ = lowpass;
    }
}

void OutputFilter::filterStereo(float* left, float* right, int numSamples)
{
    applyCutoffs();
    for (int i = 0; i < numSamples; ++i)
    {
        // A non-finite input would stay in a section's state, so it enters as zero.
        double l = finiteOrSilence(left[i]);
        double r = finiteOrSilence(right[i]);
        // The high-pass runs first and its output feeds the low-pass; each section keeps its own
        // per-channel state.
        highpass_.processStereo(&l, &r);
        lowpass_.processStereo(&l, &r);
        left[i] = static_cast<float>(l);
        right[i] = static_cast<float>(r);
    }
}

void OutputFilter::filterMono(float* samples, int numSamples)
{
    applyCutoffs();
    for (int i = 0; i < numSamples; ++i)
    {
        double x = finiteOrSilence(samples[i]);
        highpass_.processMono(&x);
        lowpass_.processMono(&x);
        samples[i] = static_cast<float>(x);
    }
}

void OutputFilter::processBlockStereo(float* left, float* right, int numSamples)
{
    filterStereo(left, right, numSamples);
}

void OutputFilter::processBlockMono(float* samples, int numSamples)
{
    filterMono(samples, numSamples);
}

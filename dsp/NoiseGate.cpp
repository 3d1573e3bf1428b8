/*
 * Gates the signal with a gain envelope that moves exponentially towards 1 while the rectified
 * input is above the threshold and towards 0 while it is not. setParameter sanitises a value and
 * passes storeParameter a callback that writes the threshold, the dual-mono flag or the raw attack
 * and decay controls. updateParameter, or updateAll, then turns those controls into per-sample
 * retention factors at the current rate. Each block loads the threshold and both factors once,
 * runs the envelope sample by sample and stores it back.
 */
#include "NoiseGate.h"

#include "NormalisedValue.h"
#include "SkewBase81.h"

#include <cmath>

namespace
{
constexpr const char* parameterNames[NoiseGate::numGateParameters] = { "Bypass", "DualMonoOn", "Threshold",
                                                                      "Attack", "Decay" };
// Bypass defaults to 1, so a new gate runs; the attack and decay defaults are control positions
// that retentionFor maps through skewBase81.
constexpr float parameterDefaults[NoiseGate::numGateParameters] = { 1.0f, 0.0f, 0.0f, 0.134f, 0.367f };

// Segment lengths for a control of 1 before skewing; retentionFor multiplies them by skewBase81 of
// the control.
constexpr float attackFullScaleMs = 200.0f;
constexpr float decayFullScaleMs = 2000.0f;

// One step of the envelope towards 1 (open) or 0 (closed).
inline float follow(float envelope, bool open, float attack, float decay)
{
    const float target = open ? 1.0f : 0.0f;
    // Rising towards an open gate uses the attack factor, falling uses the decay factor. For
    // example, envelope 0.5, open, attack 0.9 gives 1 + (0.5 - 1) * 0.9 = 0.55; a factor of 0
    // lands on the target in one sample.
    const float retention = target > envelope ? attack : decay;
    envelope = target + (envelope - target) * retention;
    // A closed gate decays towards zero for as long as it stays closed; below -300 dB it is
    // zero, before the gain and the gated samples reach the slow denormal range.
    return envelope < 1e-15f ? 0.0f : envelope;
}
} // namespace

NoiseGate::NoiseGate()
{
    allocateParameters(numGateParameters);
    setParametersToDefaults();
    reset();
    update();
}

void NoiseGate::setSampleRate(float rate)
{
    if (std::isfinite(rate) && rate > 0.0f)
        ModuleModel::setSampleRate(rate);
}

void NoiseGate::reset()
{
    // The first block after a reset passes the signal at full gain until the level drops below the
    // threshold.
    envelopeLeft_ = 1.0f;
    envelopeRight_ = 1.0f;
}

void NoiseGate::updateAll()
{
    // Recomputes both factors from the stored controls; setSampleRate does not, so after a rate
    // change the old factors stay until this or updateParameter runs.
    applyOnSwitch();
    updateAttackCoefficient();
    updateDecayCoefficient();
}

void NoiseGate::setParameter(int index, float value)
{
    // An out-of-range index or a non-finite value changes nothing; any other value is clamped into
    // 0..1 first.
    if (index < 0 || index >= numGateParameters || !sanitiseNormalisedValue(value))
        return;
    storeParameter(index, value, [this, index](float v) {
        switch (index)
        {
            case bypassParameter: setOnSwitch(v > 0.0f); break;
            // Heard from the next block on, with no update step.
            case dualMonoParameter: dualMono_.store(v > 0.0f, std::memory_order_relaxed); break;
            // The control is squared before the skew, so 0.5 enters as 0.25.
            case thresholdParameter: threshold_.store(skewBase81(v * v), std::memory_order_relaxed); break;
            // Only the control is kept here; the gate keeps its old factor until updateParameter
            // recomputes it.
            case attackParameter: attackControl_ = v; break;
            case decayParameter: decayControl_ = v; break;
            default: break;
        }
    });
}

void NoiseGate::updateParameter(int index)
{
    switch (index)
    {
        case bypassParameter: applyOnSwitch(); break;
        case attackParameter: updateAttackCoefficient(); break;
        case decayParameter: updateDecayCoefficient(); break;
        default: break;
    }
}

float NoiseGate::getParameterDefault(int index)
{
    return (index >= 0 && index < numGateParameters) ? parameterDefaults[index] : 0.0f;
}

const char* NoiseGate::getParameterName(int index)
{
    return (index >= 0 && index < numGateParameters) ? parameterNames[index] : "";
}

float NoiseGate::retentionFor(float control, float fullScaleMilliseconds) const
{
    // A control of 0, or any value that is not above 0, gives retention 0: an instant move.
    if (!(control > 0.0f))
        return 0.0f;
    const float milliseconds = fullScaleMilliseconds * skewBase81(control);
    // The segment length in samples is milliseconds * rate / 1000, and the factor is exp(-1 /
    // samples). For example, 10 ms at 48000 Hz is 480 samples, giving about 0.99792.
    return std::exp(-1000.0f / (milliseconds * sampleRate_));
}

void NoiseGate::updateAttackCoefficient()
{
    attackCoefficient_.store(retentionFor(attackControl_, attackFullScaleMs), std::memory_order_relaxed);
}

void NoiseGate::updateDecayCoefficient()
{
    decayCoefficient_.store(retentionFor(decayControl_, decayFullScaleMs), std::memory_order_relaxed);
}

void NoiseGate::gateStereo(float* left, float* right, int numSamples)
{
    const float threshold = threshold_.load(std::memory_order_relaxed);
    const float attack = attackCoefficient_.load(std::memory_order_relaxed);
    const float decay = decayCoefficient_.load(std::memory_order_relaxed);

    // Each channel follows its own level with its own envelope.
    if (dualMono_.load(std::memory_order_relaxed))
    {
        float envelopeL = envelopeLeft_;
        float envelopeR = envelopeRight_;
        for (int i = 0; i < numSamples; ++i)
        {
            envelopeL = follow(envelopeL, std::fabs(left[i]) > threshold, attack, decay);
            envelopeR = follow(envelopeR, std::fabs(right[i]) > threshold, attack, decay);
            left[i] *= envelopeL;
            right[i] *= envelopeR;
        }
        envelopeLeft_ = envelopeL;
        envelopeRight_ = envelopeR;
        return;
    }

    // Linked mode starts from the left envelope, so after dual mono is switched off the right
    // envelope's state is dropped.
    float envelope = envelopeLeft_;
    for (int i = 0; i < numSamples; ++i)
    {
        // The louder channel opens or closes the gate for both.
        const float level = std::fmax(std::fabs(left[i]), std::fabs(right[i]));
        envelope = follow(envelope, level > threshold, attack, decay);
        left[i] *= envelope;
        right[i] *= envelope;
    }
    envelopeLeft_ = envelope;
    envelopeRight_ = envelope;
}

void NoiseGate::gateMono(float* samples, int numSamples)
{
    const float threshold = threshold_.load(std::memory_order_relaxed);
    const float attack = attackCoefficient_.load(std::memory_order_relaxed);
    const float decay = decayCoefficient_.load(std::memory_order_relaxed);

    float envelope = envelopeLeft_;
    for (int i = 0; i < numSamples; ++i)
    {
        envelope = follow(envelope, std::fabs(samples[i]) > threshold, attack, decay);
        samples[i] *= envelope;
    }
    // Both are written so that a later stereo block, linked or dual, starts from the same state.
    envelopeLeft_ = envelope;
    envelopeRight_ = envelope;
}

void NoiseGate::processBlockStereo(float* left, float* right, int numSamples)
{
    gateStereo(left, right, numSamples);
}

void NoiseGate::processBlockMono(float* samples, int numSamples)
{
    gateMono(samples, numSamples);
}

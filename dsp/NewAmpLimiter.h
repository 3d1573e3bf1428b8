#pragma once

#include "ModuleModel.h"

#include <array>

// Last module of the chain: a look-ahead peak limiter that holds peaks above full scale near it,
// with one gain for both channels computed from the louder one, then lowers the output by a
// fixed 0.1 dB. The output is the input delayed by the window length minus one, limited or not:
// the host compensates that delay, so the switch must not move the signal in time. Switched
// off, the limiter still runs its delay and its envelope, and only leaves its gain out.
class NewAmpLimiter final : public ModuleModel
{
public:
    NewAmpLimiter();

    // Sets the window (by rate band) and the coefficients; the rings keep their contents.
    void setSampleRate(float rate) override;
    void reset() override;
    // The gain is shared; only the delayed input is kept per channel.
    void copyLeftStateToRight() override;

    // One parameter, the on switch "onBypass"; no values are stored.
    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    void limitStereo(float* left, float* right, int numSamples);
    void limitMono(float* samples, int numSamples);
    // The block through the look-ahead delay without the gain, whatever the switch: what the
    // limiter plays while switched off, and what the processor plays while it is switched off.
    void delayStereo(float* left, float* right, int numSamples);
    void delayMono(float* samples, int numSamples);

    // Samples by which the limiter delays its input, switched on or off.
    int getDelay() const { return lookAhead_ - 1; }

    int getLookAhead() const { return lookAhead_; }
    double getAttackCoefficient() const { return attackCoefficient_; }
    double getReleaseCoefficient() const { return releaseCoefficient_; }
    double getLookAheadFactor() const { return lookAheadFactor_; }
    double getOutputGain() const { return outputGain_; }

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
    void passBypassed(float* left, float* right, int numSamples) override;
    void processWithBypassed(float* left, float* right, float* bypassLeft, float* bypassRight,
                             int numSamples) override;

private:
    static constexpr int ringSize = 128;
    static constexpr int ringMask = ringSize - 1;

    // Where limit writes the limited and the merely delayed signal: in place, or one in place
    // and the other into the bypass buffers.
    enum class Output
    {
        limited,
        delayed,
        limitedAndDelayed
    };
    template <bool Stereo, Output Out>
    void limit(float* left, float* right, float* delayedLeft, float* delayedRight, int numSamples);
    // Maximum of the peak ring over the window ending at index, kept in constant time while
    // the held maximum stays inside the window.
    double windowPeak(int index);
    // Sum of the smoothed envelope over the window ending at index.
    double windowSum(int index) const;
    void computeCoefficients();

    std::array<double, ringSize> delayLeft_ {};
    std::array<double, ringSize> delayRight_ {};
    std::array<double, ringSize> smoothRing_ {};
    std::array<double, ringSize> peakRing_ {};
    int ringIndex_ = 0;
    int peakAge_ = 255;
    int lookAhead_ = 22;
    double outputGain_ = 1.0;
    double attackCoefficient_ = 0.0;
    double releaseCoefficient_ = 0.0;
    double envelopeAverage_ = 0.0;
    double envelopeSum_ = 0.0;
    double lookAheadFactor_ = 0.0;
};

#pragma once

#include "FxModuleBase.h"
#include "OnePole.h"
#include "OnePoleHighpass.h"
#include "OversampledBlockLoop.h"
#include "OversamplingBase2.h"
#include "RelaxedAtomic.h"
#include "Tube2TableReaderPCA.h"
#include "ValveStageTables.h"

// What the six pre amplifiers share: two valve stages around the tone stack, the 15 kHz
// low-pass after it and the low cut at the end, run at the oversampled rate. `Derived` (a
// final class) supplies the per-pass chain between the oversampling filters,
// processPassStereo/processPassMono, and may add members through the *Extras hooks, which it
// hides; the base's versions do nothing. Derived's constructor ends with reset() and update():
// they reach Derived through the hooks, which no base may do while Derived is not yet built.
template <class Derived, class ToneStack>
class PreAmpStage : public FxModuleBase, public OversamplingBase2
{
public:
    void setSampleRate(float rate) override
    {
        FxModuleBase::setSampleRate(rate);
        OversamplingBase2::setSampleRate(rate);
        tube1_.setSampleRate(rate);
        tube2_.setSampleRate(rate);
        self().setExtrasSampleRate(rate);
        toneStack_.setSampleRate(rate);
        outputHighpass_.setSampleRate(rate);
        toneLowpass_.setSampleRate(rate);
    }

    void reset() override
    {
        tube1_.reset();
        tube2_.reset();
        self().resetExtras();
        toneStack_.reset();
        outputHighpass_.reset();
        toneLowpass_.reset();
        clearFilterStates();
    }

    // The tone stack's update clears its coefficients: it is silent until the next refresh,
    // which then applies without a ramp.
    void update() override
    {
        tube1_.update();
        tube2_.update();
        self().updateExtras();
        toneStack_.update();
        outputHighpass_.update();
        toneLowpass_.update();
    }

    void copyLeftStateToRight() override
    {
        tube1_.copyLeftStateToRight();
        tube2_.copyLeftStateToRight();
        self().copyExtrasLeftStateToRight();
        toneStack_.copyLeftStateToRight();
        outputHighpass_.copyLeftStateToRight();
        toneLowpass_.copyLeftStateToRight();
        copyLeftFilterStatesToRight();
    }

    void refresh() override
    {
        toneStack_.refresh();
        self().refreshExtraFilters();
        outputHighpass_.setCutoff(outputHighpassHz_);
        toneLowpass_.setCutoff(kToneLowpassHz);
        tube1_.refresh();
        tube2_.refresh();
        self().refreshExtraValves();
    }

    // Brings the stage to the requested factor (capped by the host rate) and starts it from
    // silence at that rate. Only while the audio thread is not running this stage.
    void loadCoefficients() override
    {
        updateOversampledRate();
        copyControlsToToneStack();
        toneStack_.setSampleRate(oversampledRate_);
        self().setExtraFiltersRate(oversampledRate_);
        outputHighpass_.setSampleRate(oversampledRate_);
        toneLowpass_.setSampleRate(oversampledRate_);
        tube1_.setOversamplingExponent(exponent_);
        tube2_.setOversamplingExponent(exponent_);
        self().setExtraValvesExponent(exponent_);
        OversamplingBase2::loadCoefficients();
        reset();
        // The stage starts from silence at the new rate, so the tone stack takes its design at
        // once: a ramp from the design of another rate passes through unstable filters, which
        // leave the channel silent for good.
        toneStack_.update();
        refresh();
    }

    void processStereo(float* left, float* right, int numSamples) override
    {
        stepToneStackRamp();
        followLeftAfterMonoBlocks();
        oversampledloop::processStereoByKind(self(), left, right, numSamples, loadedExponent_);
    }

    void processMono(float* samples, int numSamples) override
    {
        startMonoBlock();
        oversampledloop::processMonoByKind(self(), samples, numSamples, loadedExponent_);
    }

    // What a mono block does before its first pass; also for a loop that runs this stage's
    // passes itself (the power amplifier's overlapped mono loop).
    void startMonoBlock()
    {
        stepToneStackRamp();
        noteMonoBlock();
    }

    // One pass at the oversampled rate, in place: up filter, chain, down filter.
    void processSampleStereo(double* left, double* right)
    {
        upFilterStereo(left, right);
        self().processPassStereo(left, right);
        downFilterStereo(left, right);
    }
    void processSampleMono(double* sample)
    {
        upFilterMono(sample);
        self().processPassMono(sample);
        downFilterMono(sample);
    }

    // One host-rate pair through the chain at the loaded factor (the model's warm-up).
    void processSampleOversampled(double* left, double* right)
    {
        oversampledloop::processPair(self(), left, right, loadedExponent_);
    }

    // The setters only store, from any thread; the sound changes at refreshToneStack or
    // loadCoefficients.
    void setLow(float value)
    {
        lowControl_ = value;
        toneStack_.setLow(value);
    }
    void setMid(float value)
    {
        midControl_ = value;
        toneStack_.setMid(value);
    }
    void setHigh(float value)
    {
        highControl_ = value;
        toneStack_.setHigh(value);
    }
    void setVolume(float value)
    {
        volumeControl_ = value;
        toneStack_.setVolume(value);
    }
    void setBrightOn(bool on)
    {
        brightOn_ = on;
        toneStack_.setBrightOn(on);
    }

    // New tone-stack coefficients, reached over the stack's ramp from the next block. One caller
    // at a time, never during loadCoefficients (the model serialises them). The controls are
    // copied again first: a load on another thread may have put back older values after a
    // setter stored newer ones in the tone stack.
    void refreshToneStack()
    {
        copyControlsToToneStack();
        toneStack_.refresh();
    }
    void stepToneStackRamp() { toneStack_.stepCoefficientRamp(); }

    void reinitialise()
    {
        update();
        loadCoefficients();
    }

    const ToneStack& toneStack() const { return toneStack_; }

protected:
    static constexpr float kToneLowpassHz = 15000.0f;

    PreAmpStage(const PreAmpValveTables& tables, float outputHighpassHz) : outputHighpassHz_(outputHighpassHz)
    {
        attachValveTable(tube1_, tables.tube1);
        attachValveTable(tube2_, tables.tube2);
    }

    // Hooks for the members a channel adds; hidden by Derived where it has them.
    void setExtrasSampleRate(float) {}
    void resetExtras() {}
    void copyExtrasLeftStateToRight() {}
    void updateExtras() {}
    void refreshExtraFilters() {}
    void refreshExtraValves() {}
    void setExtraFiltersRate(float) {}
    void setExtraValvesExponent(int) {}

    RelaxedAtomic<float> lowControl_ { 0.0f };
    RelaxedAtomic<float> midControl_ { 0.0f };
    RelaxedAtomic<float> highControl_ { 0.0f };
    RelaxedAtomic<float> volumeControl_ { 0.0f };
    RelaxedAtomic<bool> brightOn_ { false };
    Tube2TableReaderPCA tube1_;
    Tube2TableReaderPCA tube2_;
    ToneStack toneStack_;
    OnePoleHighpass outputHighpass_;
    OnePole toneLowpass_;

private:
    Derived& self() { return static_cast<Derived&>(*this); }

    void copyControlsToToneStack()
    {
        toneStack_.setLow(lowControl_);
        toneStack_.setMid(midControl_);
        toneStack_.setHigh(highControl_);
        toneStack_.setVolume(volumeControl_);
        toneStack_.setBrightOn(brightOn_);
    }

    float outputHighpassHz_;
};

/*
 * Sets up and re-designs the power amplifier chain that the FT and FV models share. The
 * constructor gives the valve stages their tables and bias. setSampleRate spreads the host rate to
 * every member. loadCoefficients then moves the inner filters to the oversampled rate, clears all
 * state and has refresh re-design each cutoff at that rate. reset and copyLeftStateToRight cover
 * the same members, including the oversampling filters' histories, so a stage that has run mono
 * holds matching right-channel state for a stereo block.
 */
#include "PowerAmpStage.h"

#include <algorithm>

template <bool kHasFeedback>
PowerAmpStage<kHasFeedback>::PowerAmpStage(const PowerAmpValveTables& tables, float gridBias, float outputGain)
    : gridBias_(gridBias), outputGain_(outputGain)
{
    attachValveTable(phaseInverter_, tables.phaseInverter);
    attachValveCurve(powerStage_, tables.pushPull);
    powerStage_.setGridBias(gridBias);
    powerStage_.setBiasRange(kBiasRange);
    // The tables and bias are in place before the first reset and update.
    reset();
    update();
}

template <bool kHasFeedback>
void PowerAmpStage<kHasFeedback>::setSampleRate(float rate)
{
    FxModuleBase::setSampleRate(rate);
    OversamplingBase2::setSampleRate(rate);
    inputHighpass_.setSampleRate(rate);
    phaseInverter_.setSampleRate(rate);
    interStageHighpass_.setSampleRate(rate);
    feedbackHighpass_.setSampleRate(rate);
    powerStage_.setSampleRate(rate);
    outputHighpass_.setSampleRate(rate);
    inputLowpass_.setSampleRate(rate);
}

template <bool kHasFeedback>
void PowerAmpStage<kHasFeedback>::reset()
{
    feedbackLeft_ = 0.0;
    feedbackRight_ = 0.0;
    inputHighpass_.reset();
    phaseInverter_.reset();
    interStageHighpass_.reset();
    feedbackHighpass_.reset();
    powerStage_.reset();
    outputHighpass_.reset();
    inputLowpass_.reset();
    clearFilterStates();
}

template <bool kHasFeedback>
void PowerAmpStage<kHasFeedback>::copyLeftStateToRight()
{
    feedbackRight_ = feedbackLeft_;
    inputHighpass_.copyLeftStateToRight();
    phaseInverter_.copyLeftStateToRight();
    interStageHighpass_.copyLeftStateToRight();
    feedbackHighpass_.copyLeftStateToRight();
    powerStage_.copyLeftStateToRight();
    outputHighpass_.copyLeftStateToRight();
    inputLowpass_.copyLeftStateToRight();
    copyLeftFilterStatesToRight();
}

template <bool kHasFeedback>
void PowerAmpStage<kHasFeedback>::update()
{
    inputHighpass_.update();
    phaseInverter_.update();
    interStageHighpass_.update();
    feedbackHighpass_.update();
    powerStage_.update();
    outputHighpass_.update();
    inputLowpass_.update();
}

template <bool kHasFeedback>
void PowerAmpStage<kHasFeedback>::refresh()
{
    inputHighpass_.setCutoff(kInputHighpassHz);
    interStageHighpass_.setCutoff(kInterStageHighpassHz);
    feedbackHighpass_.setCutoff(kFeedbackHighpassHz);
    // The input low-pass cutoff is capped at a share of the filter's own rate, which after
    // loadCoefficients is the oversampled rate.
    inputLowpass_.setCutoff(std::min(kInputLowpassHz, kInputLowpassMaxShare * inputLowpass_.getSampleRate()));
    phaseInverter_.refresh();
    powerStage_.refresh();
    outputHighpass_.setCutoff(kOutputHighpassHz);
}

template <bool kHasFeedback>
void PowerAmpStage<kHasFeedback>::loadCoefficients()
{
    updateOversampledRate();
    applyBias();
    applySag();
    // These filters run inside the oversampled chain, so they take the oversampled rate; the two
    // valve stages take the exponent instead.
    inputHighpass_.setSampleRate(oversampledRate_);
    interStageHighpass_.setSampleRate(oversampledRate_);
    feedbackHighpass_.setSampleRate(oversampledRate_);
    outputHighpass_.setSampleRate(oversampledRate_);
    inputLowpass_.setSampleRate(oversampledRate_);
    phaseInverter_.setOversamplingExponent(exponent_);
    powerStage_.setOversamplingExponent(exponent_);
    OversamplingBase2::loadCoefficients();
    // Reset comes before refresh, so states left from the old rate are cleared and then every
    // cutoff is re-designed at the new rate.
    reset();
    refresh();
}

// Both variants are compiled here because the members are defined in this file: true for the FT
// amplifiers, false for the FV amplifiers.
template class PowerAmpStage<true>;
template class PowerAmpStage<false>;

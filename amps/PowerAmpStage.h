#pragma once

#include "FxModuleBase.h"
#include "LatestValue.h"
#include "OnePoleHighpass.h"
#include "OnePoleLowpass.h"
#include "OversampledBlockLoop.h"
#include "OversamplingBase2.h"
#include "RelaxedAtomic.h"
#include "Tube2TableReaderPCA_VinVc.h"
#include "TubePP1SagBias.h"
#include "ValveStageTables.h"

// What the six power amplifiers share: input band limits, the phase inverter, the coupling
// high-pass, the push-pull output valves with bias and sag, and a low cut at the end, run at
// the oversampled rate. With kHasFeedback a fraction of the push-pull output, high-passed,
// is subtracted from the phase inverter's input one oversampled sample later.
template <bool kHasFeedback>
class PowerAmpStage : public FxModuleBase, public OversamplingBase2
{
public:
    void setSampleRate(float rate) override;
    void reset() override;
    void update() override;
    void refresh() override;
    void copyLeftStateToRight() override;
    // Brings the stage to the requested factor (capped by the host rate) and starts it from
    // silence at that rate. Only while the audio thread is not running this stage.
    void loadCoefficients() override;

    // The sag and bias controls are read once per block; without sag the sag detector leaves
    // the feedback loop's path, and once its envelope has come to rest, the loop too.
    void processStereo(float* left, float* right, int numSamples) override
    {
        followLeftAfterMonoBlocks();
        onSagPath(true, [&](auto passes) {
            oversampledloop::processStereo(passes, left, right, numSamples, loadedExponent_, outputGain_);
        });
    }
    void processMono(float* samples, int numSamples) override
    {
        noteMonoBlock();
        onSagPath(false, [&](auto passes) {
            oversampledloop::processMono(passes, samples, numSamples, loadedExponent_, outputGain_);
        });
    }
    // pre.processMono and then processMono with the two stages' passes overlapped (the same
    // result); false, having run nothing, where they would not overlap (1x). Only where both
    // stages run at the same factor.
    template <class Pre>
    bool processMonoAfter(Pre& pre, float* samples, int numSamples)
    {
        if (loadedExponent_ < 1 || loadedExponent_ > 3)
            return false;
        pre.startMonoBlock();
        noteMonoBlock();
        return onSagPath(false, [&](auto passes) {
            return oversampledloop::processMonoPipelined(pre, passes, samples, numSamples, loadedExponent_,
                                                         outputGain_);
        });
    }

    // One host-rate pair through the chain at the loaded factor, without the output gain.
    void processSampleOversampled(double* left, double* right)
    {
        oversampledloop::processPair(*this, left, right, loadedExponent_);
    }

    // One pass at the oversampled rate, in place: up filter, chain, down filter.
    void processSampleStereo(double* left, double* right)
    {
        upFilterStereo(left, right);
        processPassStereo<SagPath::follows>(left, right, powerStage_.readControls());
        downFilterStereo(left, right);
    }
    void processSampleMono(double* sample)
    {
        upFilterMono(sample);
        processPassMono<SagPath::follows>(sample, powerStage_.readControls());
        downFilterMono(sample);
    }

    // From any thread (host automation may come on the audio thread, while the message thread
    // loads the stage): the push-pull stage ends on the value stored last. The audio thread reads
    // it on its next block.
    void setSag(float value)
    {
        sagAmount_.store(value);
        applySag();
    }
    void setBias(float value)
    {
        biasAmount_.store(value);
        applyBias();
    }

    void reinitialise()
    {
        update();
        loadCoefficients();
    }

    // Where both output valves' grids rest with no signal and no sag: the fixed grid offset
    // plus the bias control's share.
    float getRestingGridVoltage() const { return gridBias_ + powerStage_.getBiasTerm(); }
    float getOutputGain() const { return outputGain_; }

    static constexpr float kBiasRange = 30.0f;

protected:
    PowerAmpStage(const PowerAmpValveTables& tables, float gridBias, float outputGain);

private:
    static constexpr double kPushPullDrive = 0.5;
    static constexpr double kFeedbackAmount = 0.002908939085;
    static constexpr float kInputHighpassHz = 10.0f;
    static constexpr float kInterStageHighpassHz = 7.234f;
    static constexpr float kFeedbackHighpassHz = 30.0f;
    static constexpr float kOutputHighpassHz = 10.0f;
    static constexpr float kInputLowpassHz = 10000.0f;
    // The input low-pass stays below this share of its rate, so low device rates (and 1x)
    // keep a well-behaved filter instead of one pinned at the Nyquist limit.
    static constexpr float kInputLowpassMaxShare = 0.45f;

    using PushPullControls = TubePP1SagBias::Controls;
    using SagPath = TubePP1SagBias::SagPath;

    // The passes of one block, with the controls it read.
    template <SagPath kPath>
    struct Passes
    {
        PowerAmpStage& stage;
        PushPullControls controls;
        template <int Factor>
        void upFilterGroupStereo(double* left, double* right)
        {
            stage.template upFilterGroupStereo<Factor>(left, right);
        }
        template <int Factor>
        void upFilterGroupMono(double* samples)
        {
            stage.template upFilterGroupMono<Factor>(samples);
        }
        void upFilterStereo(double* left, double* right) { stage.upFilterStereo(left, right); }
        void processPassStereo(double* left, double* right) { stage.processPassStereo<kPath>(left, right, controls); }
        void processPassMono(double* sample) { stage.processPassMono<kPath>(sample, controls); }
        void downFilterStereo(double* left, double* right) { stage.downFilterStereo(left, right); }
        void downFilterMono(double* sample) { stage.downFilterMono(sample); }
    };

    // Runs run(passes) with the passes of the path this block takes.
    template <class Run>
    decltype(auto) onSagPath(bool stereo, Run&& run)
    {
        const auto controls = powerStage_.readControls();
        switch (powerStage_.sagPathFor(controls, stereo))
        {
        case SagPath::follows: return run(Passes<SagPath::follows> { *this, controls });
        case SagPath::decays: return run(Passes<SagPath::decays> { *this, controls });
        case SagPath::silent: break;
        }
        return run(Passes<SagPath::silent> { *this, controls });
    }

    // One pass of the chain between the oversampling filters, in place.
    template <SagPath kPath>
    void processPassStereo(double* left, double* right, const PushPullControls& controls)
    {
        inputHighpass_.processStereo(left, right);
        inputLowpass_.processStereo(left, right);
        if constexpr (kHasFeedback)
        {
            feedbackHighpass_.processStereo(&feedbackLeft_, &feedbackRight_);
            *left -= feedbackLeft_;
            *right -= feedbackRight_;
        }
        phaseInverter_.processStereo(left, right);
        interStageHighpass_.processStereo(left, right);
        *left *= kPushPullDrive;
        *right *= kPushPullDrive;
        powerStage_.processStereo<kPath>(left, right, controls);
        if constexpr (kHasFeedback)
        {
            feedbackLeft_ = *left * kFeedbackAmount;
            feedbackRight_ = *right * kFeedbackAmount;
        }
        outputHighpass_.processStereo(left, right);
    }

    template <SagPath kPath>
    void processPassMono(double* sample, const PushPullControls& controls)
    {
        inputHighpass_.processMono(sample);
        inputLowpass_.processMono(sample);
        if constexpr (kHasFeedback)
        {
            feedbackHighpass_.processMono(&feedbackLeft_);
            *sample -= feedbackLeft_;
        }
        phaseInverter_.processMono(sample);
        interStageHighpass_.processMono(sample);
        *sample *= kPushPullDrive;
        powerStage_.processMono<kPath>(sample, controls);
        if constexpr (kHasFeedback)
            feedbackLeft_ = *sample * kFeedbackAmount;
        outputHighpass_.processMono(sample);
    }

    // The stage's copies of the controls, which loadCoefficients hands to powerStage_ again.
    void applySag()
    {
        LatestValue::apply([this] { return sagAmount_.load(); }, [this](float v) { powerStage_.setSagAmount(v); });
    }
    void applyBias()
    {
        LatestValue::apply([this] { return biasAmount_.load(); }, [this](float v) { powerStage_.setBias(v); });
    }

    RelaxedAtomic<float> sagAmount_ { 0.0f };
    RelaxedAtomic<float> biasAmount_ { 0.0f };
    Tube2TableReaderPCA_VinVc phaseInverter_;
    TubePP1SagBias powerStage_;
    OnePoleHighpass inputHighpass_;
    OnePoleHighpass interStageHighpass_;
    OnePoleHighpass feedbackHighpass_;
    OnePoleHighpass outputHighpass_;
    OnePoleLowpass inputLowpass_;
    double feedbackLeft_ = 0.0;
    double feedbackRight_ = 0.0;
    float gridBias_;
    float outputGain_;
};

extern template class PowerAmpStage<true>;
extern template class PowerAmpStage<false>;

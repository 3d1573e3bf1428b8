#pragma once

#include "PreAmpStage.h"

// The vibrato channel's pre amplifier of FT and FS, which differ only in their tone stacks and
// post networks: first valve, tone stack, 15 kHz low-pass, second valve, the fixed post
// network, a third valve and a 15 Hz low cut.
template <class Derived, class ToneStack, class PostStage>
class FTFSVibratoPreAmp : public PreAmpStage<Derived, ToneStack>
{
    using Base = PreAmpStage<Derived, ToneStack>;

public:
    // One pass of the chain between the oversampling filters, in place.
    void processPassStereo(double* left, double* right)
    {
        *left *= kInputGain;
        *right *= kInputGain;
        this->tube1_.processStereo(left, right);
        this->toneStack_.processStereo(left, right);
        this->toneLowpass_.processStereo(left, right);
        *left -= kSecondValveOffset;
        *right -= kSecondValveOffset;
        this->tube2_.processStereo(left, right);
        *left *= kPostStageGain;
        *right *= kPostStageGain;
        postSecondTubeStage_.processStereo(left, right);
        *left -= kThirdValveOffset;
        *right -= kThirdValveOffset;
        tube3_.processStereo(left, right);
        this->outputHighpass_.processStereo(left, right);
    }

    void processPassMono(double* sample)
    {
        *sample *= kInputGain;
        this->tube1_.processMono(sample);
        this->toneStack_.processMono(sample);
        this->toneLowpass_.processMono(sample);
        *sample -= kSecondValveOffset;
        this->tube2_.processMono(sample);
        *sample *= kPostStageGain;
        postSecondTubeStage_.processMono(sample);
        *sample -= kThirdValveOffset;
        tube3_.processMono(sample);
        this->outputHighpass_.processMono(sample);
    }

protected:
    // The final class resets and updates the stage: the hooks reach it as a whole object.
    explicit FTFSVibratoPreAmp(const PreAmpValveTables& tables) : Base(tables, 15.0f)
    {
        attachValveTable(tube3_, tables.third);
    }

private:
    friend Base;

    static constexpr double kInputGain = 0.1;
    static constexpr double kSecondValveOffset = 1.0;
    static constexpr double kPostStageGain = 23.2558139535;
    static constexpr double kThirdValveOffset = 33.0;

    void setExtrasSampleRate(float rate)
    {
        tube3_.setSampleRate(rate);
        postSecondTubeStage_.setSampleRate(rate);
    }
    void resetExtras()
    {
        tube3_.reset();
        postSecondTubeStage_.reset();
    }
    void copyExtrasLeftStateToRight()
    {
        tube3_.copyLeftStateToRight();
        postSecondTubeStage_.copyLeftStateToRight();
    }
    void updateExtras()
    {
        tube3_.update();
        postSecondTubeStage_.update();
    }
    void refreshExtraFilters() { postSecondTubeStage_.refresh(); }
    void refreshExtraValves() { tube3_.refresh(); }
    void setExtraFiltersRate(float rate) { postSecondTubeStage_.setSampleRate(rate); }
    void setExtraValvesExponent(int exponent) { tube3_.setOversamplingExponent(exponent); }

    Tube2TableReaderPCA tube3_;
    PostStage postSecondTubeStage_;
};

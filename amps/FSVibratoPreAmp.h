#pragma once

#include "FSToneStack.h"
#include "FSPostSecondTubeStage.h"
#include "PreAmpStage.h"

// The FS vibrato channel's pre amplifier: first valve, tone stack, 15 kHz low-pass, second
// valve, the fixed post network, a third valve and a 15 Hz low cut.
class FSVibratoPreAmp final : public PreAmpStage<FSVibratoPreAmp, FSToneStack>
{
public:
    // Reads the embedded valve tables.
    FSVibratoPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FSVibratoPreAmp(const PreAmpValveTables& tables);

    // One pass of the chain between the oversampling filters, in place.
    void processPassStereo(double* left, double* right)
    {
        *left *= kInputGain;
        *right *= kInputGain;
        tube1_.processStereo(left, right);
        toneStack_.processStereo(left, right);
        toneLowpass_.processStereo(left, right);
        *left -= kSecondValveOffset;
        *right -= kSecondValveOffset;
        tube2_.processStereo(left, right);
        *left *= kPostStageGain;
        *right *= kPostStageGain;
        postSecondTubeStage_.processStereo(left, right);
        *left -= kThirdValveOffset;
        *right -= kThirdValveOffset;
        tube3_.processStereo(left, right);
        outputHighpass_.processStereo(left, right);
    }

    void processPassMono(double* sample)
    {
        *sample *= kInputGain;
        tube1_.processMono(sample);
        toneStack_.processMono(sample);
        toneLowpass_.processMono(sample);
        *sample -= kSecondValveOffset;
        tube2_.processMono(sample);
        *sample *= kPostStageGain;
        postSecondTubeStage_.processMono(sample);
        *sample -= kThirdValveOffset;
        tube3_.processMono(sample);
        outputHighpass_.processMono(sample);
    }

private:
    friend class PreAmpStage<FSVibratoPreAmp, FSToneStack>;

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
    FSPostSecondTubeStage postSecondTubeStage_;
};

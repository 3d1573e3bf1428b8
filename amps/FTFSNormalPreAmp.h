#pragma once

#include "PreAmpStage.h"

// The normal channel's pre amplifier of FT and FS, which differ only in their tone stacks:
// first valve, tone stack, 15 kHz low-pass, second valve and a 15 Hz low cut.
template <class Derived, class ToneStack>
class FTFSNormalPreAmp : public PreAmpStage<Derived, ToneStack>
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
        this->outputHighpass_.processMono(sample);
    }

protected:
    // The final class resets and updates the stage: the hooks reach it as a whole object.
    explicit FTFSNormalPreAmp(const PreAmpValveTables& tables) : Base(tables, 15.0f) {}

private:
    static constexpr double kInputGain = 0.1;
    static constexpr double kSecondValveOffset = 1.0;
};

#pragma once

#include "FVToneStack.h"
#include "PreAmpStage.h"

// The FV normal channel's pre amplifier: first valve, tone stack, 15 kHz low-pass, second
// valve, a 10 Hz low cut and the channel's make-up gain.
class FVNormalPreAmp final : public PreAmpStage<FVNormalPreAmp, FVToneStack>
{
public:
    // Reads the embedded valve tables.
    FVNormalPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FVNormalPreAmp(const PreAmpValveTables& tables);

    // One pass of the chain between the oversampling filters, in place.
    void processPassStereo(double* left, double* right)
    {
        *left *= kInputGain;
        *right *= kInputGain;
        tube1_.processStereo(left, right);
        toneStack_.processStereo(left, right);
        toneLowpass_.processStereo(left, right);
        tube2_.processStereo(left, right);
        outputHighpass_.processStereo(left, right);
        *left *= kOutputGain;
        *right *= kOutputGain;
    }

    void processPassMono(double* sample)
    {
        *sample *= kInputGain;
        tube1_.processMono(sample);
        toneStack_.processMono(sample);
        toneLowpass_.processMono(sample);
        tube2_.processMono(sample);
        outputHighpass_.processMono(sample);
        *sample *= kOutputGain;
    }

private:
    static constexpr double kInputGain = 0.1;
    static constexpr double kOutputGain = 1.64;
};

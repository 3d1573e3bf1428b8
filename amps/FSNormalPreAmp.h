#pragma once

#include "FSToneStack.h"
#include "PreAmpStage.h"

// The FS normal channel's pre amplifier: first valve, tone stack, 15 kHz low-pass, second
// valve and a 15 Hz low cut.
class FSNormalPreAmp final : public PreAmpStage<FSNormalPreAmp, FSToneStack>
{
public:
    // Reads the embedded valve tables.
    FSNormalPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FSNormalPreAmp(const PreAmpValveTables& tables);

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
        outputHighpass_.processMono(sample);
    }

private:
    static constexpr double kInputGain = 0.1;
    static constexpr double kSecondValveOffset = 1.0;
};

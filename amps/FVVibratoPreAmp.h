#pragma once

#include "FVToneStack.h"
#include "PreAmpStage.h"
#include "Tube2TableReaderPCA_VinVc.h"

// The FV vibrato channel's pre amplifier: first valve, tone stack, 15 kHz low-pass, second
// valve, then the cathode-follower stage driven directly (with its standing level) from the
// second valve's plate, and a 10 Hz low cut.
class FVVibratoPreAmp final : public PreAmpStage<FVVibratoPreAmp, FVToneStack>
{
public:
    // Reads the embedded valve tables.
    FVVibratoPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FVVibratoPreAmp(const PreAmpValveTables& tables);

    // One pass of the chain between the oversampling filters, in place.
    void processPassStereo(double* left, double* right)
    {
        *left *= kInputGain;
        *right *= kInputGain;
        tube1_.processStereo(left, right);
        toneStack_.processStereo(left, right);
        toneLowpass_.processStereo(left, right);
        tube2_.processStereo(left, right);
        *left *= kFollowerDrive;
        *right *= kFollowerDrive;
        cathodeFollower_.processStereo(left, right);
        outputHighpass_.processStereo(left, right);
    }

    void processPassMono(double* sample)
    {
        *sample *= kInputGain;
        tube1_.processMono(sample);
        toneStack_.processMono(sample);
        toneLowpass_.processMono(sample);
        tube2_.processMono(sample);
        *sample *= kFollowerDrive;
        cathodeFollower_.processMono(sample);
        outputHighpass_.processMono(sample);
    }

private:
    friend class PreAmpStage<FVVibratoPreAmp, FVToneStack>;

    static constexpr double kInputGain = 0.1;
    static constexpr double kFollowerDrive = 0.31259957514;

    void setExtrasSampleRate(float rate) { cathodeFollower_.setSampleRate(rate); }
    void resetExtras() { cathodeFollower_.reset(); }
    void copyExtrasLeftStateToRight() { cathodeFollower_.copyLeftStateToRight(); }
    void updateExtras() { cathodeFollower_.update(); }
    void refreshExtraValves() { cathodeFollower_.refresh(); }
    void setExtraValvesExponent(int exponent) { cathodeFollower_.setOversamplingExponent(exponent); }

    Tube2TableReaderPCA_VinVc cathodeFollower_;
};

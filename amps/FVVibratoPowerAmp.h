#pragma once

#include "PowerAmpStage.h"

// The FV vibrato channel's power amplifier, without feedback.
class FVVibratoPowerAmp final : public PowerAmpStage<false>
{
public:
    // Reads the embedded valve tables.
    FVVibratoPowerAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FVVibratoPowerAmp(const PowerAmpValveTables& tables);
};

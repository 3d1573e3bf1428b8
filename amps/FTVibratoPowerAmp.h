#pragma once

#include "PowerAmpStage.h"

// The FT vibrato channel's power amplifier with negative feedback.
class FTVibratoPowerAmp final : public PowerAmpStage<true>
{
public:
    // Reads the embedded valve tables.
    FTVibratoPowerAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FTVibratoPowerAmp(const PowerAmpValveTables& tables);
};

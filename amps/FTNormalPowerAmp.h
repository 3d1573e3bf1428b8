#pragma once

#include "PowerAmpStage.h"

// The FT normal channel's power amplifier with negative feedback.
class FTNormalPowerAmp final : public PowerAmpStage<true>
{
public:
    // Reads the embedded valve tables.
    FTNormalPowerAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FTNormalPowerAmp(const PowerAmpValveTables& tables);
};

#pragma once

#include "PowerAmpStage.h"

// The FV normal channel's power amplifier, without feedback.
class FVNormalPowerAmp final : public PowerAmpStage<false>
{
public:
    // Reads the embedded valve tables.
    FVNormalPowerAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FVNormalPowerAmp(const PowerAmpValveTables& tables);
};

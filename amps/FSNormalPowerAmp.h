#pragma once

#include "PowerAmpStage.h"

// The FS normal channel's power amplifier with negative feedback.
class FSNormalPowerAmp final : public PowerAmpStage<true>
{
public:
    // Reads the embedded valve tables.
    FSNormalPowerAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FSNormalPowerAmp(const PowerAmpValveTables& tables);
};

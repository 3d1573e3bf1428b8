#pragma once

#include "PowerAmpStage.h"

// The FS vibrato channel's power amplifier with negative feedback.
class FSVibratoPowerAmp final : public PowerAmpStage<true>
{
public:
    // Reads the embedded valve tables.
    FSVibratoPowerAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FSVibratoPowerAmp(const PowerAmpValveTables& tables);
};

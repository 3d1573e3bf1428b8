#pragma once

#include "FTFSVibratoPreAmp.h"
#include "FTPostSecondTubeStage.h"
#include "FTToneStack.h"

// The FT vibrato channel's pre amplifier.
class FTVibratoPreAmp final : public FTFSVibratoPreAmp<FTVibratoPreAmp, FTToneStack, FTPostSecondTubeStage>
{
public:
    // Reads the embedded valve tables.
    FTVibratoPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FTVibratoPreAmp(const PreAmpValveTables& tables) : FTFSVibratoPreAmp(tables)
    {
        reset();
        update();
    }
};

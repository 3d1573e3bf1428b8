#pragma once

#include "FTFSNormalPreAmp.h"
#include "FTToneStack.h"

// The FT normal channel's pre amplifier.
class FTNormalPreAmp final : public FTFSNormalPreAmp<FTNormalPreAmp, FTToneStack>
{
public:
    // Reads the embedded valve tables.
    FTNormalPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FTNormalPreAmp(const PreAmpValveTables& tables) : FTFSNormalPreAmp(tables)
    {
        reset();
        update();
    }
};

#pragma once

#include "FTFSNormalPreAmp.h"
#include "FSToneStack.h"

// The FS normal channel's pre amplifier.
class FSNormalPreAmp final : public FTFSNormalPreAmp<FSNormalPreAmp, FSToneStack>
{
public:
    // Reads the embedded valve tables.
    FSNormalPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FSNormalPreAmp(const PreAmpValveTables& tables) : FTFSNormalPreAmp(tables)
    {
        reset();
        update();
    }
};

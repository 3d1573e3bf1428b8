#pragma once

#include "FTFSVibratoPreAmp.h"
#include "FSPostSecondTubeStage.h"
#include "FSToneStack.h"

// The FS vibrato channel's pre amplifier.
class FSVibratoPreAmp final : public FTFSVibratoPreAmp<FSVibratoPreAmp, FSToneStack, FSPostSecondTubeStage>
{
public:
    // Reads the embedded valve tables.
    FSVibratoPreAmp();
    // Reads the given tables (which must outlive the stage).
    explicit FSVibratoPreAmp(const PreAmpValveTables& tables) : FTFSVibratoPreAmp(tables)
    {
        reset();
        update();
    }
};

#pragma once

#include "SZBase2s.h"

// Fixed network after the second valve of the FT vibrato channel: no gain at DC, about 0.0435
// through the middle of the audio band, rising towards 1 at the top. Outputs silence until
// its first refresh().
class FTPostSecondTubeStage : public SZBase2s
{
public:
    void refresh() override;
};

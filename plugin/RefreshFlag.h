#pragma once

// One-byte flags the processor raises for the editor, which handles and clears them.
enum class RefreshFlag
{
    none = -1,
    programChanged = 0,
    refreshAllControls,
    activeChannelChanged,
    cabinetAChanged,
    cabinetBChanged,
    stereoCabChanged,
    micAChanged,
    micBChanged,
    irPathChanged,
    count
};

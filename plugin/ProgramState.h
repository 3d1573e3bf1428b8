#pragma once

#include "ChannelState.h"
#include "GuardedString.h"

// One program: two complete settings, A and B, and which of them is active.
struct ProgramState
{
    RelaxedAtomic<int> activeChannel { 0 };
    // Per channel the preset file last loaded into or saved from it.
    std::array<GuardedString, 2> presetPath;
    std::array<ChannelState, 2> channels;
};

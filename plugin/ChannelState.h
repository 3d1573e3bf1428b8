#pragma once

#include "GuardedString.h"
#include "ParameterTable.h"
#include "RelaxedAtomic.h"

#include <array>

// One complete setting: the 44 normalised values and the text parameters.
struct ChannelState
{
    static constexpr int numTexts = 1;

    // Read by hosts on their own threads while the message thread writes them.
    std::array<RelaxedAtomic<float>, ParameterTable::size> values {};
    // texts[0] is the impulse-response file path.
    std::array<GuardedString, numTexts> texts;
};

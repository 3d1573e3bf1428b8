#pragma once

// The two channels of every amplifier model.
enum AmpChannel
{
    Normal = 0,
    Vibrato = 1
};

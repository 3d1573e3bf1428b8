/*
 * Maps a block to its position; block 10 gives axis 0.5, far, angled, peak sample 42.
 */
#include "MicrophonePosition.h"

MicrophonePosition MicrophonePosition::forBlock(int block)
{
    const int axisStep = block % 3;
    const bool far = (block % 6) >= 3;
    const bool angled = block >= 6;
    const int peak = far ? 40 + axisStep + (angled ? 1 : 0) : 40;
    return {0.5 * axisStep, far, angled, peak};
}

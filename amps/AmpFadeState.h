#pragma once

// Output fade state of an amplifier model.
enum class AmpFadeState : int
{
    bypassed = 0,             // the block passes unchanged; no stage runs
    fadingIn = 1,             // input copy mixed into the processed block, processed gain rising
    active = 2,               // processed block only
    fadingOut = 3,            // processed block mixed into the input copy, input gain rising
    fadingInFromSilence = 4,  // processed block faded up from zero
    fadingOutToSilence = 5,   // processed block faded down to zero
    muted = 6                 // zeros while the stages wait for their re-initialisation
};

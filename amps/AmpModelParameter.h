#pragma once

// Local parameter indices shared by the three amplifier models.
enum AmpModelParameter
{
    ampOnBypass = 0,
    ampChannel = 1,
    ampLow = 2,
    ampMid = 3,
    ampHigh = 4,
    ampVolume = 5,
    ampBrightOn = 6,
    ampBias = 7,
    ampSag = 8,
    ampOversampling = 9,
    numAmpModelParameters = 10
};

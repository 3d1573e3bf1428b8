#include "NewAmpLimiter.h"

// The limiter keeps no parameter array: its one parameter only sets the switch.
NewAmpLimiter::NewAmpLimiter()
{
    setOnSwitch(false);
    reset();
    update();
}

void NewAmpLimiter::setParameter(int index, float value)
{
    if (index == 0)
        setOnSwitch(value > 0.0f);
}

void NewAmpLimiter::updateParameter(int index)
{
    if (index == 0)
        applyOnSwitch();
}

float NewAmpLimiter::getParameterDefault(int) { return 0.0f; }

const char* NewAmpLimiter::getParameterName(int index) { return index == 0 ? "onBypass" : ""; }

void NewAmpLimiter::processBlockStereo(float*, float*, int) {}

void NewAmpLimiter::processBlockMono(float*, int) {}

#pragma once

// Who consumes a processor parameter.
enum class ParameterOwner
{
    audioPath,     // read by processBlock only
    noiseGate,
    amplifiers,    // stored in all three models, acted on by the selected one
    amplifierType, // the model switch
    cabinet,
    irLoader,
    outputFilter,
    limiter
};

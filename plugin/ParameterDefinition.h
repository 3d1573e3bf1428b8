#pragma once

#include "ParameterOwner.h"
#include "RefreshFlag.h"

// One row of the processor's parameter table: the record the host and editor see and the
// route of the value into the chain.
struct ParameterDefinition
{
    const char* identifier;
    int steps;         // 0 switch, 1 knob (unless a choice), k - 1 for a choice of k entries
    bool isChoice;
    float rawDefault;  // switches and knobs: the value; choices: the entry number
    ParameterOwner owner;
    int localIndex;    // the owning module's own index; -1 for the audio path and the switch
    bool foldedAxis;   // microphone axis: the module receives |2v - 1|
    RefreshFlag flag;  // raised for the editor after the module acted on a change
};

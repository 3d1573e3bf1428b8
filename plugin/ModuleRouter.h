#pragma once

#include "FxBase.h"
#include "ModuleSlot.h"
#include "RefreshFlag.h"
#include "TextParameterModel.h"

#include <array>

// Carries processor parameter values into the modules that own them, through the module
// interface only: the store half (setParameter), the act half (updateParameter) and the
// activation of a whole module (initialise, every value, prepare).
class ModuleRouter
{
public:
    ModuleRouter(const std::array<FxBase*, numModuleSlots>& modules, TextParameterModel& irText);

    // setParameter on every owner of processor parameter index; amplifier values reach all
    // three models so that an idle model is current when it is switched in.
    void send(int index, float value);
    // updateParameter on the owner; for amplifier values the model of ampType only. Returns
    // the editor flag the change raises.
    RefreshFlag update(int index, int ampType);
    // initialise, every routed and fixed value from values (one per processor parameter),
    // the path for the impulse-response module, then prepare.
    void activate(ModuleSlot slot, const float* values, const juce::String& irPath);

    FxBase& module(ModuleSlot slot) { return *modules_[static_cast<size_t>(slot)]; }
    FxBase& ampModel(int ampType);

private:
    void sendAll(ModuleSlot slot, const float* values);

    std::array<FxBase*, numModuleSlots> modules_;
    TextParameterModel& irText_;
};

/*
 * Routes processor parameter values into the eight chain modules through the FxBase interface,
 * using ParameterTable for each value's owner and local index. send stores a value, update makes
 * the owning module act on it and returns the editor flag, and activate rebuilds one module from
 * every routed value plus the fixed values below. Amplifier rows reach all three models when
 * stored but only the selected model when acted on.
 */
#include "ModuleRouter.h"

#include "ParameterTable.h"

#include <algorithm>

namespace
{
// Module values that no user parameter carries.
struct FixedValue
{
    ModuleSlot slot;
    int localIndex;
    float value;
};

// sendAll sends each of these after any table row with the same local index. Each fills a local
// index that no row uses, such as noise gate local 1, which lies between gateOn (0) and gateThr
// (2).
const FixedValue fixedValues[] = {
    { ModuleSlot::noiseGate, 1, 1.0f }, // each channel gated on its own level
    { ModuleSlot::cabinet, 0, 1.0f },   // the processor decides whether the cabinet runs
    { ModuleSlot::cabinet, 21, 0.5f },  // mono mix volume
};

// The three amplifier slots share one owner, so sendAll on any of them gathers every amplifier
// row.
ParameterOwner ownerOf(ModuleSlot slot)
{
    switch (slot)
    {
    case ModuleSlot::noiseGate: return ParameterOwner::noiseGate;
    case ModuleSlot::ampFT:
    case ModuleSlot::ampFS:
    case ModuleSlot::ampFV: return ParameterOwner::amplifiers;
    case ModuleSlot::cabinet: return ParameterOwner::cabinet;
    case ModuleSlot::irLoader: return ParameterOwner::irLoader;
    case ModuleSlot::limiter: return ParameterOwner::limiter;
    case ModuleSlot::outputFilter: return ParameterOwner::outputFilter;
    case ModuleSlot::count: break;
    }
    return ParameterOwner::audioPath;
}

// Owners without a single module (audio path, amplifiers, amplifier type) map to count. send then
// skips the value and update returns none.
ModuleSlot slotOf(ParameterOwner owner)
{
    switch (owner)
    {
    case ParameterOwner::noiseGate: return ModuleSlot::noiseGate;
    case ParameterOwner::cabinet: return ModuleSlot::cabinet;
    case ParameterOwner::irLoader: return ModuleSlot::irLoader;
    case ParameterOwner::outputFilter: return ModuleSlot::outputFilter;
    case ParameterOwner::limiter: return ModuleSlot::limiter;
    default: break;
    }
    return ModuleSlot::count;
}
}

ModuleRouter::ModuleRouter(const std::array<FxBase*, numModuleSlots>& modules, TextParameterModel& irText)
    : modules_(modules), irText_(irText)
{
}

FxBase& ModuleRouter::ampModel(int ampType)
{
    // An out-of-range type is pulled to the nearest model: -1 gives ampFT and 5 gives ampFV.
    const int t = std::clamp(ampType, 0, 2);
    return module(static_cast<ModuleSlot>(static_cast<int>(ModuleSlot::ampFT) + t));
}

void ModuleRouter::send(int index, float value)
{
    if (!ParameterTable::isValidIndex(index))
        return;
    const ParameterDefinition& p = ParameterTable::get(index);
    const float sent = ParameterTable::valueSentToModule(index, value);
    if (p.owner == ParameterOwner::amplifiers)
    {
        for (int t = 0; t < 3; ++t)
            ampModel(t).setParameter(p.localIndex, sent);
        return;
    }
    // Audio-path and amplifier-type rows end here with no module call.
    const ModuleSlot slot = slotOf(p.owner);
    if (slot != ModuleSlot::count)
        module(slot).setParameter(p.localIndex, sent);
}

RefreshFlag ModuleRouter::update(int index, int ampType)
{
    if (!ParameterTable::isValidIndex(index))
        return RefreshFlag::none;
    const ParameterDefinition& p = ParameterTable::get(index);
    // Unlike ampModel, an ampType outside 0..2 acts on no model rather than on a clamped one.
    if (p.owner == ParameterOwner::amplifiers)
    {
        if (ampType >= 0 && ampType <= 2)
            ampModel(ampType).updateParameter(p.localIndex);
        return RefreshFlag::none;
    }
    const ModuleSlot slot = slotOf(p.owner);
    if (slot == ModuleSlot::count)
        return RefreshFlag::none;
    module(slot).updateParameter(p.localIndex);
    // The row's own flag: for example, cabTypeA raises cabinetAChanged.
    return p.flag;
}

void ModuleRouter::sendAll(ModuleSlot slot, const float* values)
{
    const ParameterOwner owner = ownerOf(slot);
    // numLocals is one past the highest local index of the slot. For the cabinet, the rows cover
    // 1..20 and the fixed values 0 and 21, which gives 22.
    int numLocals = 0;
    for (int i = 0; i < ParameterTable::size; ++i)
        if (ParameterTable::get(i).owner == owner)
            numLocals = std::max(numLocals, ParameterTable::get(i).localIndex + 1);
    for (const FixedValue& f : fixedValues)
        if (f.slot == slot)
            numLocals = std::max(numLocals, f.localIndex + 1);

    // In the module's own index order, as its constructor sets its defaults.
    FxBase& target = module(slot);
    for (int local = 0; local < numLocals; ++local)
    {
        for (int i = 0; i < ParameterTable::size; ++i)
        {
            const ParameterDefinition& p = ParameterTable::get(i);
            // values is indexed by processor parameter, so it must hold ParameterTable::size
            // entries. A local index with neither a row nor a fixed value gets no call.
            if (p.owner == owner && p.localIndex == local)
                target.setParameter(local, ParameterTable::valueSentToModule(i, values[i]));
        }
        for (const FixedValue& f : fixedValues)
            if (f.slot == slot && f.localIndex == local)
                target.setParameter(local, f.value);
    }
}

void ModuleRouter::activate(ModuleSlot slot, const float* values, const juce::String& irPath)
{
    FxBase& target = module(slot);
    // Values and path are stored between initialise and prepare, so prepare runs with the full set
    // in place.
    target.initialise();
    sendAll(slot, values);
    if (slot == ModuleSlot::irLoader)
        irText_.setTextParameter(0, irPath);
    target.prepare();
}

#include "ModalState.h"

namespace ModalState
{
// A component counts as modal while it is anywhere in the modal stack: entering the state twice
// would stack it twice, and a panel underneath another modal one is still modal.
void enter(juce::Component& component)
{
    if (!component.isCurrentlyModal(false))
        component.enterModalState(true, nullptr, false);
}

void exit(juce::Component& component)
{
    if (component.isCurrentlyModal(false))
        component.exitModalState(1);
}

void suspendParent(juce::Component& component)
{
    if (auto* parent = component.getParentComponent())
        exit(*parent);
}

void restoreParent(juce::Component& component)
{
    if (auto* parent = component.getParentComponent())
        enter(*parent);
}
}

#include "ModalState.h"

#include <map>

namespace ModalState
{
namespace
{
// Per panel shown, the component that had the keyboard focus before it.
std::map<const juce::Component*, juce::Component::SafePointer<juce::Component>>& focusBefore()
{
    static std::map<const juce::Component*, juce::Component::SafePointer<juce::Component>> owners;
    return owners;
}
}

// A component counts as modal while it is anywhere in the modal stack: entering the state twice
// would stack it twice, and a panel underneath another modal one is still modal.
void enter(juce::Component& component)
{
    // A panel given its modal state back keeps what it remembered when it was shown.
    focusBefore().emplace(&component, juce::Component::getCurrentlyFocusedComponent());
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

void returnFocus(juce::Component& component)
{
    juce::Component::SafePointer<juce::Component> before;
    if (const auto remembered = focusBefore().find(&component); remembered != focusBefore().end())
    {
        before = remembered->second;
        focusBefore().erase(remembered);
    }
    if (before != nullptr && before->isShowing() && dynamic_cast<juce::TextEditor*>(before.getComponent()) != nullptr)
    {
        before->grabKeyboardFocus();
        return;
    }
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && component.getTopLevelComponent()->isParentOf(focused))
        focused->giveAwayKeyboardFocus();
}
}

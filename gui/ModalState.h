#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The modal hand-over of the editor's panels: a panel shown over a modal parent takes the
// modal state from it and gives it back when it hides. Nothing here blocks; answers arrive
// through the panels' buttons.
namespace ModalState
{
// Makes the component modal (not deleted when dismissed, no callback), visible and focused,
// unless it is already in the modal stack. The component that had the keyboard focus before the
// panel first took it is remembered for returnFocus.
void enter(juce::Component& component);
// Ends the component's modal state with result 1; nothing when it is not modal.
void exit(juce::Component& component);
// Ends the parent's modal state when it has one.
void suspendParent(juce::Component& component);
// Gives the parent its modal state back when it has none.
void restoreParent(juce::Component& component);
// Once the panel is hidden: the keyboard focus goes back to where it was before the panel took it
// when that was a text box still shown (a name being typed), and otherwise to nothing. Left to
// itself the editor would give it to its first control, and a button holding it acts on Return.
void returnFocus(juce::Component& component);
}

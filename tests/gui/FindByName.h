#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

namespace editortest
{
// The first component of that name below root, nearest first (dialogs hold children with the
// editor's member names).
inline juce::Component* findByName(juce::Component& root, const juce::String& name)
{
    std::deque<juce::Component*> queue { &root };
    while (!queue.empty())
    {
        juce::Component* c = queue.front();
        queue.pop_front();
        for (auto* child : c->getChildren())
        {
            if (child->getName() == name)
                return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}
}

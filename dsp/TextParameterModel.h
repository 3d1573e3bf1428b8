#pragma once

#include <juce_core/juce_core.h>

// String-valued parameters, with the same two steps as numeric ones: set stores, apply acts.
class TextParameterModel
{
public:
    virtual ~TextParameterModel() = default;

    virtual void setTextParameter(int index, juce::String text) = 0;
    virtual void applyTextParameter(int index) = 0;
    virtual juce::String getTextParameter(int index) = 0;
    virtual juce::String getTextParameterName(int index) = 0;
    virtual juce::String getTextParameterDefault(int index) = 0;
    virtual int getNumTextParameters() = 0;
};

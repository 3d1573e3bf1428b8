#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the editor's dark amplifier face: black tolex, brushed dark-grey plates, warm
// cream lettering and amber lamps. Every painter takes its colours from here so the pictures
// agree with each other.
namespace palette
{
inline const juce::Colour tolex{ 0xff141414 };
inline const juce::Colour tolexLight{ 0xff242424 };
inline const juce::Colour plate{ 0xff2b2b2d };
inline const juce::Colour plateLight{ 0xff3c3c40 };
inline const juce::Colour plateEdge{ 0xff0a0a0a };
inline const juce::Colour display{ 0xff0b0d0e };
inline const juce::Colour displayEdge{ 0xff4a4a4e };
inline const juce::Colour lettering{ 0xffe9dfc4 };
inline const juce::Colour letteringDim{ 0xff9a937f };
inline const juce::Colour chrome{ 0xffd8d8dc };
inline const juce::Colour chromeDark{ 0xff6a6a70 };
inline const juce::Colour knobBlack{ 0xff1c1c1e };
inline const juce::Colour knobRim{ 0xff5a5a60 };
inline const juce::Colour pointer{ 0xfff4f0e6 };
inline const juce::Colour amber{ 0xffffa726 };
inline const juce::Colour amberDim{ 0xff4a3310 };
inline const juce::Colour red{ 0xffff3b30 };
inline const juce::Colour green{ 0xff4cd964 };
inline const juce::Colour grille{ 0xff1d1b18 };
inline const juce::Colour grilleThread{ 0xff2e2a24 };
inline const juce::Colour cream{ 0xffeee8d8 };
inline const juce::Colour creamDark{ 0xffc9c1aa };
inline const juce::Colour ink{ 0xff1a1a1a };
} // namespace palette

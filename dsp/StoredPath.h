#pragma once

#include <juce_core/juce_core.h>

// The one rule for what a path a program stores may be, impulse response and preset alike,
// applied by the editor before it takes a file, by the state and preset writer and readers,
// and by the loader: text that every reader takes back as it was written. Checked in one
// linear pass over the stored bytes, before anything else looks at the path.
namespace StoredPath
{
// True for the empty path and for a path of fewer than ImpulseResponsePath::maximumLength
// characters of valid UTF-8 holding no control character (C0, DEL, C1) and neither U+FFFE nor
// U+FFFF: the writer would escape those as references that read back as other text, or that
// no reader accepts. A path of white space alone is refused too: it reads back as no path.
bool isKeepable(const juce::String& path);
}

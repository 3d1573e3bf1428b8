#include "DirectoryEntryScreen.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <dirent.h>

namespace DirectoryEntryScreen
{
bool isMisSizedByJuce(const char* name)
{
    // The same decoding JUCE sizes the copy with, so the rule matches it byte for byte.
    return juce::CharPointer_UTF8::getBytesRequiredFor(juce::CharPointer_UTF8(name)) < std::strlen(name);
}
}

// Every link against the JUCE library passes --wrap=readdir, so JUCE's calls land here.
extern "C" dirent* __real_readdir(DIR* folder);

extern "C" dirent* __wrap_readdir(DIR* folder)
{
    for (;;)
    {
        dirent* entry = __real_readdir(folder);
        if (entry == nullptr || !DirectoryEntryScreen::isMisSizedByJuce(entry->d_name))
            return entry;
    }
}

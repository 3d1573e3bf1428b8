#pragma once

// JUCE's Linux folder listing turns each entry name into a juce::String by sizing the copy
// from the decoded characters and then copying the raw bytes. For a few byte strings (an
// overlong or stray byte that decodes to zero, or a lead byte whose decoded value needs fewer
// bytes than it took) the copy is longer than the block, and the heap is corrupted. Every
// program that links the JUCE library reads folders through this screen, which drops exactly
// those entries: any other name, valid UTF-8 or not, is listed as before.
namespace DirectoryEntryScreen
{
// True when JUCE would copy more bytes of this name than it allocates for it.
bool isMisSizedByJuce(const char* name);
}

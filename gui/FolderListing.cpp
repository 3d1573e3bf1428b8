#include "FolderListing.h"

#include "PresetFileWriter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace FolderListing
{
namespace
{
// What each precomposed Latin letter sorts as: its base letter without accents, strokes or
// hooks, in lower case. An upper-case entry stands for two letters (A: ae, D: dz, I: ij, L: lj,
// N: nj, O: oe, S: ss, T: th); '.' leaves the character as it is.
constexpr char latinFolds[] =
    "aaaaaaAceeeeiiiidnooooo.ouuuuyTS" // U+00C0
    "aaaaaaAceeeeiiiidnooooo.ouuuuyTy" // U+00E0
    "aaaaaaccccccccddddeeeeeeeeeegggg" // U+0100
    "gggghhhhiiiiiiiiiiIIjjkkklllllll" // U+0120
    "lllnnnnnnnnnooooooOOrrrrrrssssss" // U+0140
    "ssttttttuuuuuuuuuuuuwwyyyzzzzzzs" // U+0160
    "bbbb...ccdddd....ffg...ikkl..nno" // U+0180
    "oo..pp.....ttttuu.vyyzz........." // U+01A0
    "....DDDLLLNNNaaiioouuuuuuuuuu.aa" // U+01C0
    "aaAAggggkkoooo..jDDDgg..nnaaAAoo" // U+01E0
    "aaaaeeeeiiiioooorrrruuuusstt..hh" // U+0200
    "nd..zzaaeeooooooooyylntj..acclts" // U+0220
    "z..bu.eejj.qrryy" // U+0240
    ;
constexpr char latinAdditionalFolds[] =
    "aabbbbbbccddddddddddeeeeeeeeeeff" // U+1E00
    "gghhhhhhhhhhiiiikkkkkkllllllllmm" // U+1E20
    "mmmmnnnnnnnnoooooooopppprrrrrrrr" // U+1E40
    "ssssssssssttttttttuuuuuuuuuuvvvv" // U+1E60
    "wwwwwwwwwwxxxxyyzzzzzzhtwyasssS." // U+1E80
    "aaaaaaaaaaaaaaaaaaaaaaaaeeeeeeee" // U+1EA0
    "eeeeeeeeiiiioooooooooooooooooooo" // U+1EC0
    "oooouuuuuuuuuuuuuuyyyyyyyy....yy" // U+1EE0
    ;

const char* twoLetterFold(char code)
{
    switch (code)
    {
        case 'A': return "ae";
        case 'D': return "dz";
        case 'I': return "ij";
        case 'L': return "lj";
        case 'N': return "nj";
        case 'O': return "oe";
        case 'S': return "ss";
        case 'T': return "th";
        default: return nullptr;
    }
}

// Marks written as characters of their own after a letter (names typed or stored decomposed).
bool isCombiningMark(juce::juce_wchar c)
{
    return (c >= 0x0300 && c <= 0x036f) || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff)
           || (c >= 0x20d0 && c <= 0x20ff) || (c >= 0xfe20 && c <= 0xfe2f);
}

char foldCode(juce::juce_wchar c)
{
    constexpr juce::juce_wchar latinStart = 0x00c0, latinAdditionalStart = 0x1e00;
    constexpr auto latinCount = static_cast<juce::juce_wchar>(sizeof(latinFolds) - 1);
    constexpr auto latinAdditionalCount = static_cast<juce::juce_wchar>(sizeof(latinAdditionalFolds) - 1);
    if (c >= latinStart && c < latinStart + latinCount)
        return latinFolds[c - latinStart];
    if (c >= latinAdditionalStart && c < latinAdditionalStart + latinAdditionalCount)
        return latinAdditionalFolds[c - latinAdditionalStart];
    return '.';
}

juce::String foldAccents(const juce::String& name)
{
    juce::String folded;
    folded.preallocateBytes(name.getNumBytesAsUTF8() + 8);
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (isCombiningMark(c))
            continue;
        const char code = foldCode(c);
        if (code == '.')
            folded += c;
        else if (const char* pair = twoLetterFold(code))
            folded += pair;
        else
            folded += code;
    }
    return folded;
}
}

SortKey::SortKey(const juce::String& entryName, bool entryIsFolder)
    : name(entryName), folded(foldAccents(entryName)), isFolder(entryIsFolder)
{
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder ? -1 : 1;
    const int order = a.folded.compareNatural(b.folded, false);
    return order != 0 ? order : a.name.compare(b.name);
}

Contents read(const juce::File& folder, const juce::File& shownAnyway, int maxEntries, int maxExamined)
{
    Contents contents;
    // Each name taken once: a sort compares every name many times.
    std::vector<std::pair<SortKey, juce::File>> entries;
    // A save in progress is never that old.
    const juce::Time leftoverAge = juce::Time::getCurrentTime() - juce::RelativeTime::days(1);
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (contents.entriesExamined >= maxExamined)
        {
            contents.complete = false;
            break;
        }
        ++contents.entriesExamined;
        const juce::File& child = entry.getFile();
        if (entry.isHidden() && child != shownAnyway)
        {
            if (!entry.isDirectory() && entry.getModificationTime() < leftoverAge
                && PresetFileWriter::isTemporaryName(child.getFileName()))
                contents.oldSaveLeftovers.add(child);
            continue;
        }
        entries.emplace_back(SortKey(child.getFileName(), entry.isDirectory()), child);
    }
    // Stable: names come from outside, and a comparison that is not a strict order must not
    // take the sort out of bounds.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& x, const auto& y) { return compareKeys(x.first, y.first) < 0; });
    const size_t listed = std::min(entries.size(), static_cast<size_t>(std::max(0, maxEntries)));
    if (listed < entries.size())
        contents.complete = false;
    contents.entriesListed = static_cast<int>(listed);
    for (size_t i = 0; i < listed; ++i)
        (entries[i].first.isFolder ? contents.folders : contents.files).add(std::move(entries[i].second));
    return contents;
}
}

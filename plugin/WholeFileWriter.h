#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes a file whole or not at all, for everything the program saves (presets, the desktop
// program's settings). The bytes go to a temporary file beside the file written, which then
// takes its place: a write that fails or is cut short leaves the previous file as it was, and
// the temporary file is removed. A file that is a link is written where the link leads, so that
// the link stays and whatever shares the file sees the new one.
namespace WholeFileWriter
{
// The longest file name, in bytes, that the file systems in use take.
constexpr int maximumNameBytes = 255;
// The hexadecimal digits that end a temporary file's name.
constexpr int temporaryDigits = 8;

struct Outcome
{
    enum Kind
    {
        written,
        // A folder has the file's name.
        folderInTheWay,
        // The file itself has no write permission: left as it is.
        writeProtected,
        // The system refused a step; error holds its errno.
        failed
    };
    Kind kind = written;
    int error = 0;

    bool wasWritten() const { return kind == written; }
    // Why, in words, naming no file; empty when written.
    juce::String reason() const;
};

enum class Destination
{
    // The file is written where it is, or where the link of that name leads.
    found,
    // A link to a file that is not there, or a chain of links without end.
    linkLeadsNowhere,
    // A link to a path that is not text, by which the program names no file.
    pathNotText
};

// The file a write of target replaces, into destination: target itself, or the file that a link
// of that name leads to (by any chain of links).
Destination destinationOf(const juce::File& target, juce::File& destination);

// Writes the bytes to target through the given temporary file, opened as it is (tests make it a
// link to a device that is always full). Makes target's folder first when it is missing. A
// replaced file keeps its permissions. Target is the file written (see destinationOf): a link
// there would be replaced by a file.
Outcome write(const void* data, size_t size, const juce::File& target, const juce::File& temporary);

// A new temporary file for a write of target, beside it, hidden and named as no file the
// program lists can be: ".<name>.tmp<8 hexadecimal digits>". A name near the file system's
// limit is shortened before its extension, so that every name it takes can be written.
juce::File temporaryFileFor(const juce::File& target);

// Write-protected as the user sees it: no write permission in its mode for anyone (which root
// would ignore), or none for this user. False for a file that is not there.
bool isWriteProtected(const juce::File& file);
}

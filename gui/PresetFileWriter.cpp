#include "PresetFileWriter.h"

#include "DirectoryEntryScreen.h"
#include "PresetPaths.h"
#include "StoredPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace PresetFileWriter
{
namespace
{
// The longest file name, in bytes, that the file systems in use take.
constexpr int maximumNameBytes = 255;
// What the temporary file's name adds to the preset's: the leading '.', ".tmp" and eight
// hexadecimal digits.
constexpr int temporaryNameBytes = 1 + 4 + 8;
constexpr int randomDigits = 8;
// The permission bits a replaced preset keeps.
constexpr mode_t permissionBits = 07777;

bool isOneOf(const juce::Result& result, std::initializer_list<int> errorCodes)
{
    // JUCE keeps only the system's text for an error, which is the same text every time.
    for (const int code : errorCodes)
        if (result.getErrorMessage() == juce::String(std::strerror(code)))
            return true;
    return false;
}

// Write-protected as the user sees it: no write permission in its mode for anyone (which root
// would ignore), or none for this user.
bool isWriteProtected(const juce::File& file, const struct stat& info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(file.getFullPathName().toRawUTF8(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}
}

Outcome outcomeOf(const juce::Result& failure)
{
    if (failure.wasOk())
        return Outcome::failed;
    if (isOneOf(failure, { ENOSPC, EDQUOT }))
        return Outcome::diskFull;
    if (isOneOf(failure, { ENAMETOOLONG }))
        return Outcome::nameTooLong;
    if (isOneOf(failure, { EISDIR }))
        return Outcome::folderInTheWay;
    if (isOneOf(failure, { EACCES, EPERM, EROFS, ENOTDIR, ENOENT, EEXIST }))
        return Outcome::folderNotWritable;
    return Outcome::failed;
}

Outcome checkName(const juce::File& presetFolder, const juce::File& target)
{
    const juce::String storedForm = PresetPaths::toStoredForm(presetFolder, target);
    if (!StoredPath::isKeepable(storedForm))
        return Outcome::unstorablePath;
    // Counted in bytes, as the file system counts; the folders on the way may be made first.
    juce::StringArray parts;
    parts.addTokens(storedForm, "\\", {});
    if (PresetPaths::isInside(presetFolder, target))
        for (const auto& part : parts)
            if (part.startsWithChar('.'))
                return Outcome::hiddenName;
    for (const auto& part : parts)
        if (static_cast<int>(part.getNumBytesAsUTF8()) > maximumNameBytes)
            return Outcome::nameTooLong;
    return Outcome::written;
}

Outcome checkWritable(const juce::File& destination)
{
    // Replacing the file by the temporary file would take the place of a folder of that name.
    if (destination.isDirectory())
        return Outcome::folderInTheWay;
    struct stat existing {};
    if (::stat(destination.getFullPathName().toRawUTF8(), &existing) == 0 && isWriteProtected(destination, existing))
        return Outcome::writeProtected;
    // The temporary file is made in the folder and takes the file's place there. A folder still
    // to be made is told by the write.
    const juce::File folder = destination.getParentDirectory();
    if (folder.isDirectory() && ::access(folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        return Outcome::folderNotWritable;
    return Outcome::written;
}

Outcome checkSave(const juce::File& presetFolder, const juce::File& target, juce::File& destination)
{
    destination = target;
    Outcome refusal = checkName(presetFolder, target);
    if (refusal == Outcome::written)
        refusal = destinationOf(target, destination);
    if (refusal == Outcome::written)
        refusal = checkWritable(destination);
    return refusal;
}

Outcome write(const juce::XmlElement& preset, const juce::File& target, const juce::File& temporary)
{
    if (target.isDirectory())
        return Outcome::folderInTheWay;
    struct stat existing {};
    const bool replaces = ::stat(target.getFullPathName().toRawUTF8(), &existing) == 0;
    if (replaces && isWriteProtected(target, existing))
        return Outcome::writeProtected;
    juce::MemoryOutputStream text;
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    preset.writeTo(text, format);
    const auto* data = static_cast<const char*>(text.getData());
    const size_t size = text.getDataSize();

    // A folder that cannot be made is told by the opening of the file in it.
    target.getParentDirectory().createDirectory();
    juce::TemporaryFile file(target, temporary);
    {
        // Unbuffered, so that the error told is the first one the system reports.
        juce::FileOutputStream out(file.getFile(), 0);
        if (out.failedToOpen())
            return outcomeOf(out.getStatus());
        const juce::int64 start = out.getPosition();
        size_t done = 0;
        while (done < size)
        {
            // A write cut short without an error is followed by one that reports it.
            const bool whole = out.write(data + done, size - done);
            const auto now = static_cast<size_t>(out.getPosition() - start);
            if (!whole && (out.getStatus().failed() || now == done))
                return outcomeOf(out.getStatus());
            done = now;
        }
        // Where the disk fills only when the file is put on it, the sync reports it.
        out.flush();
        if (out.getStatus().failed())
            return outcomeOf(out.getStatus());
    }
    if (replaces && ::chmod(file.getFile().getFullPathName().toRawUTF8(), existing.st_mode & permissionBits) != 0)
        return Outcome::failed;
    return file.overwriteTargetFileWithTemporary() ? Outcome::written : Outcome::failed;
}

Outcome destinationOf(const juce::File& target, juce::File& destination)
{
    destination = target;
    // Asked of the system: JUCE does not take a link whose target is not text for a link.
    struct stat entry {};
    if (::lstat(target.getFullPathName().toRawUTF8(), &entry) != 0 || !S_ISLNK(entry.st_mode))
        return Outcome::written;
    char* resolved = ::realpath(target.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return Outcome::linkLeadsNowhere;
    // A path that is not text is not one the program names files by: nothing is written there.
    // (JUCE would copy some such names past the end of their text.)
    const bool isText = juce::CharPointer_UTF8::isValidString(resolved, std::numeric_limits<int>::max())
                        && !DirectoryEntryScreen::isMisSizedByJuce(resolved);
    const juce::String path = isText ? juce::String::fromUTF8(resolved) : juce::String();
    std::free(resolved);
    if (!isText)
        return Outcome::unstorablePath;
    destination = juce::File(path);
    return Outcome::written;
}

juce::File temporaryFileFor(const juce::File& target)
{
    // A name near the limit is shortened before its extension, a whole character at a time, so
    // that every name the file system takes can be saved.
    juce::String stem = target.getFileNameWithoutExtension();
    const juce::String extension = target.getFileExtension();
    const auto bytesOver = [&] {
        return static_cast<int>((stem + extension).getNumBytesAsUTF8()) + temporaryNameBytes - maximumNameBytes;
    };
    while (bytesOver() > 0 && stem.isNotEmpty())
        stem = stem.dropLastCharacters(1);
    auto& random = juce::Random::getSystemRandom();
    juce::File temporary;
    do
        temporary = target.getSiblingFile("." + stem + extension + ".tmp"
                                          + juce::String::toHexString(random.nextInt()).paddedLeft('0', randomDigits));
    while (temporary.exists() || temporary.isSymbolicLink());
    return temporary;
}

bool isTemporaryName(const juce::String& fileName)
{
    const int suffixLength = 4 + randomDigits;
    if (!fileName.startsWithChar('.') || fileName.length() <= 1 + suffixLength)
        return false;
    const juce::String suffix = fileName.getLastCharacters(suffixLength);
    if (!suffix.startsWith(".tmp") || !suffix.substring(4).containsOnly("0123456789abcdef"))
        return false;
    return PresetPaths::matchesPattern(fileName.substring(1, fileName.length() - suffixLength), PresetPaths::presetPattern);
}
}

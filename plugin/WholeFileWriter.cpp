#include "WholeFileWriter.h"

#include "DirectoryEntryScreen.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFileWriter
{
namespace
{
// The permission bits a replaced file keeps.
constexpr mode_t permissionBits = 07777;

// Write-protected as the user sees it: no write permission in its mode for anyone (which root
// would ignore), or none for this user.
bool isWriteProtected(const juce::File& file, const struct stat& info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(file.getFullPathName().toRawUTF8(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

bool writeAll(int descriptor, const char* data, size_t size)
{
    while (size > 0)
    {
        // A write cut short without an error is followed by one that reports it.
        const ssize_t done = ::write(descriptor, data, size);
        if (done < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

Outcome failure(int error)
{
    return { Outcome::failed, error };
}
}

juce::String Outcome::reason() const
{
    switch (kind)
    {
    case written:
        return {};
    case folderInTheWay:
        return "a folder has its name";
    case writeProtected:
        return "the file is write-protected";
    case failed:
        break;
    }
    const juce::String system = std::strerror(error);
    switch (error)
    {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full (" + system + ")";
    case EACCES:
    case EPERM:
    case EROFS:
        return "its folder cannot be written to (" + system + ")";
    case ENOENT:
    case ENOTDIR:
        return "its folder is missing and cannot be made (" + system + ")";
    default:
        return system;
    }
}

Outcome write(const void* data, size_t size, const juce::File& target, const juce::File& temporary)
{
    // Replacing the target by the temporary file would take the place of a folder of that name.
    if (target.isDirectory())
        return { Outcome::folderInTheWay, EISDIR };
    struct stat existing {};
    const bool replaces = ::stat(target.getFullPathName().toRawUTF8(), &existing) == 0;
    if (replaces && isWriteProtected(target, existing))
        return { Outcome::writeProtected, EACCES };

    // A folder that cannot be made is told by the opening of the file in it.
    target.getParentDirectory().createDirectory();
    const char* temporaryPath = temporary.getFullPathName().toRawUTF8();
    const int descriptor = ::open(temporaryPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failure(errno);

    // Where the disk fills only when the file is put on it, the sync reports it.
    bool done = writeAll(descriptor, static_cast<const char*>(data), size) && ::fsync(descriptor) == 0
                && (!replaces || ::fchmod(descriptor, existing.st_mode & permissionBits) == 0);
    int error = done ? 0 : errno;
    if (::close(descriptor) != 0 && done)
    {
        done = false;
        error = errno;
    }
    if (done && ::rename(temporaryPath, target.getFullPathName().toRawUTF8()) != 0)
    {
        done = false;
        error = errno;
    }
    if (!done)
    {
        ::unlink(temporaryPath);
        return failure(error);
    }
    return {};
}

Destination destinationOf(const juce::File& target, juce::File& destination)
{
    destination = target;
    // Asked of the system: JUCE does not take a link whose target is not text for a link.
    struct stat entry {};
    if (::lstat(target.getFullPathName().toRawUTF8(), &entry) != 0 || !S_ISLNK(entry.st_mode))
        return Destination::found;
    char* resolved = ::realpath(target.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return Destination::linkLeadsNowhere;
    // (JUCE would copy some names that are not text past the end of their text.)
    const bool isText = juce::CharPointer_UTF8::isValidString(resolved, std::numeric_limits<int>::max())
                        && !DirectoryEntryScreen::isMisSizedByJuce(resolved);
    const juce::String path = isText ? juce::String::fromUTF8(resolved) : juce::String();
    std::free(resolved);
    if (!isText)
        return Destination::pathNotText;
    destination = juce::File(path);
    return Destination::found;
}

juce::File temporaryFileFor(const juce::File& target)
{
    // What the temporary name adds: the leading '.', ".tmp" and the digits.
    constexpr int addedBytes = 1 + 4 + temporaryDigits;
    juce::String stem = target.getFileNameWithoutExtension();
    const juce::String extension = target.getFileExtension();
    const auto bytesOver = [&] {
        return static_cast<int>((stem + extension).getNumBytesAsUTF8()) + addedBytes - maximumNameBytes;
    };
    // A whole character at a time.
    while (bytesOver() > 0 && stem.isNotEmpty())
        stem = stem.dropLastCharacters(1);
    auto& random = juce::Random::getSystemRandom();
    juce::File temporary;
    do
        temporary = target.getSiblingFile("." + stem + extension + ".tmp"
                                          + juce::String::toHexString(random.nextInt()).paddedLeft('0', temporaryDigits));
    while (temporary.exists() || temporary.isSymbolicLink());
    return temporary;
}

bool isWriteProtected(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && isWriteProtected(file, info);
}
}

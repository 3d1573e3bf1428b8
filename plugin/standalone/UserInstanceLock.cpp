#include "UserInstanceLock.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const lockFileName = "DurovexCorvantis.lock";

bool isOwnFolder(const char* path)
{
    struct stat status
    {
    };
    return path != nullptr && path[0] == '/' && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid();
}
}

UserInstanceLock::UserInstanceLock(const juce::Array<juce::File>& lockFiles)
{
    for (const juce::File& file : lockFiles)
        if (tryLock(file))
            return;
}

bool UserInstanceLock::tryLock(const juce::File& lockFile)
{
    lockFile.getParentDirectory().createDirectory();
    // Read-only is enough for the lock, so a file another user left behind still works; not
    // passed on to the programs this one starts (a sound server), not followed when a link, and
    // never waiting for a writer when a FIFO.
    const int descriptor = ::open(lockFile.getFullPathName().toRawUTF8(),
                                  O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (descriptor < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return false;
    }

    // A lock of the open file, not of the process: two opens in one process exclude each other
    // too, and a child that outlives the program does not hold it.
    int result;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EWOULDBLOCK)
    {
        ::close(descriptor);
        return false;
    }
    lockFile_ = lockFile;
    heldElsewhere_ = result != 0;
    if (heldElsewhere_)
        ::close(descriptor);
    else
        descriptor_ = descriptor;
    return true;
}

UserInstanceLock::~UserInstanceLock()
{
    // The file stays: removing it would let a start that had just opened it lock a file no
    // longer in the folder, while the next start locks a new one.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

juce::Array<juce::File> UserInstanceLock::filesFor(const juce::File& settingsFolder)
{
    juce::Array<juce::File> files;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (isOwnFolder(runtimeFolder))
        files.add(juce::File(juce::String::fromUTF8(runtimeFolder)).getChildFile(lockFileName));
    files.addIfNotAlreadyThere(settingsFolder.getChildFile(lockFileName));
    return files;
}

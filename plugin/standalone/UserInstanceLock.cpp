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

UserInstanceLock::UserInstanceLock(const juce::File& lockFile)
{
    lockFile.getParentDirectory().createDirectory();
    // Read-only is enough for the lock, so a file another user left behind still works; not
    // passed on to the programs this one starts (a sound server), not followed when a link, and
    // never waiting for a writer when a FIFO.
    descriptor_ = ::open(lockFile.getFullPathName().toRawUTF8(),
                         O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat status
    {
    };
    if (descriptor_ >= 0 && (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)))
    {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (descriptor_ < 0)
        return;

    // A lock of the open file, not of the process: two opens in one process exclude each other
    // too, and a child that outlives the program does not hold it.
    int result;
    do
        result = ::flock(descriptor_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    heldElsewhere_ = result != 0 && errno == EWOULDBLOCK;
}

UserInstanceLock::~UserInstanceLock()
{
    // The file stays: removing it would let a start that had just opened it lock a file no
    // longer in the folder, while the next start locks a new one.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

juce::File UserInstanceLock::fileFor(const juce::File& settingsFolder)
{
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (isOwnFolder(runtimeFolder))
        return juce::File(juce::String::fromUTF8(runtimeFolder)).getChildFile(lockFileName);
    return settingsFolder.getChildFile(lockFileName);
}

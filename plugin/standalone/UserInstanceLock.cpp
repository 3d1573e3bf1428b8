#include "UserInstanceLock.h"

#include "DirectoryEntryScreen.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <signal.h>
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
    // Not passed on to the programs this one starts (a sound server), not followed when a link,
    // and never waiting for a writer when a FIFO. Writable, so that the holder can note its
    // process id there; read-only is enough for the lock, so a file another user left behind
    // (a start through sudo) still works.
    const char* path = lockFile.getFullPathName().toRawUTF8();
    const int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int descriptor = ::open(path, O_RDWR | flags, 0644);
    if (descriptor < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        descriptor = ::open(path, O_RDONLY | flags, 0644);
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
    descriptor_ = descriptor;
    if (!heldElsewhere_)
        noteHolder({});
    return true;
}

// The note is two lines: the process id, then the socket's path (empty for none).
void UserInstanceLock::noteHolder(const juce::File& socketFile)
{
    if (heldElsewhere_ || descriptor_ < 0)
        return;
    const std::string note = std::to_string(::getpid()) + "\n" + socketFile.getFullPathName().toStdString() + "\n";
    if (::ftruncate(descriptor_, 0) == 0)
        (void) !::pwrite(descriptor_, note.data(), note.size(), 0);
}

UserInstanceLock::Holder UserInstanceLock::getHolder() const
{
    if (!heldElsewhere_ || descriptor_ < 0)
        return {};
    char bytes[4200] = {};
    const ssize_t size = ::pread(descriptor_, bytes, sizeof bytes - 1, 0);
    if (size <= 0)
        return {};
    const std::string note(bytes, static_cast<size_t>(size));
    const size_t firstEnd = note.find('\n');
    const size_t secondEnd = firstEnd == std::string::npos ? std::string::npos : note.find('\n', firstEnd + 1);
    // A note being written, or one of another shape, tells nothing.
    if (secondEnd == std::string::npos || firstEnd == 0 || note.find_first_not_of("0123456789") < firstEnd
        || firstEnd > 9)
        return {};
    Holder holder;
    const long id = std::stol(note.substr(0, firstEnd));
    // A note left by an instance that ended names no process that runs.
    if (id > 0 && (::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM))
        holder.processId = static_cast<int>(id);
    // Only the path of a socket the holder made; anything else (a damaged note) names none.
    const std::string path = note.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    if (!path.empty() && path[0] == '/' && juce::CharPointer_UTF8::isValidString(path.c_str(), static_cast<int>(path.size()))
        && !DirectoryEntryScreen::isMisSizedByJuce(path.c_str()))
        holder.socketFile = juce::File(juce::String::fromUTF8(path.c_str()));
    return holder;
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
    juce::Array<juce::File> files { settingsFolder.getChildFile(lockFileName) };
    if (const juce::File runtime = runtimeFolder(); runtime != juce::File())
        files.addIfNotAlreadyThere(runtime.getChildFile(lockFileName));
    return files;
}

juce::File UserInstanceLock::runtimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    return isOwnFolder(folder) ? juce::File(juce::String::fromUTF8(folder)) : juce::File();
}

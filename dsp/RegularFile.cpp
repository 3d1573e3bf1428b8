/*
 * Opens a path for binary reading only when it names a regular file, recording the size at open,
 * then serves each read by seeking to an absolute offset first. A refused or failed open leaves
 * file_ null, which readAt and the destructor check, so such a file simply reads nothing.
 */
#include "RegularFile.h"

#if defined(_WIN32)
#include <filesystem>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

RegularFile::RegularFile(const char* path) { open(path); }

RegularFile::~RegularFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool RegularFile::readAt(int64_t offset, void* destination, size_t count)
{
    // Checked against the size taken at open, in a form that cannot overflow: size 100, offset 90,
    // count 20 gives 20 > 10 and fails before any seek.
    if (file_ == nullptr || offset < 0 || offset > size_ || static_cast<int64_t>(count) > size_ - offset)
        return false;
    if (!seek(offset))
        return false;
    return std::fread(destination, 1, count, file_) == count;
}

void RegularFile::open(const char* path)
{
    if (path == nullptr || *path == '\0')
        return;
#if defined(_WIN32)
    std::error_code error;
    const auto fsPath = std::filesystem::u8path(path);
    if (!std::filesystem::is_regular_file(fsPath, error))
        return;
    file_ = _wfopen(fsPath.c_str(), L"rb");
    if (file_ == nullptr)
        return;
    struct _stat64 info;
    // The descriptor check repeats the path check on the file actually opened; close() is reached
    // here only with file_ set.
    if (_fstat64(_fileno(file_), &info) != 0 || (info.st_mode & _S_IFREG) == 0)
        return close();
    size_ = info.st_size;
#else
    // Non-blocking so that opening a FIFO cannot hang; the type check follows on the
    // descriptor itself, so the file checked is the file read.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return;
    }
    // On success the stream owns the descriptor; on failure it does not, hence the explicit close.
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr)
    {
        ::close(fd);
        return;
    }
    size_ = static_cast<int64_t>(info.st_size);
#endif
}

void RegularFile::close()
{
    std::fclose(file_);
    file_ = nullptr;
}

bool RegularFile::seek(int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(file_, offset, SEEK_SET) == 0;
#else
    return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

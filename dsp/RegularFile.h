#pragma once

#include <cstdint>
#include <cstdio>

// A regular file opened for binary reading, closed on every way out of a read. Anything else
// (a FIFO, a device, a folder) is refused before a byte is read: a FIFO would block the
// message thread until some other program wrote to it. Every file the program reads from
// outside (impulse responses, presets, the desktop program's settings) is opened this way.
class RegularFile
{
public:
    // The path as UTF-8 bytes.
    explicit RegularFile(const char* path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    int64_t size() const { return size_; }

    // Reads exactly count bytes at offset; false when the file holds fewer.
    bool readAt(int64_t offset, void* destination, size_t count);

private:
    void open(const char* path);
    void close();
    bool seek(int64_t offset);

    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
};

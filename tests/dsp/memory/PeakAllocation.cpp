/*
 * Counts heap bytes by replacing the global new and delete. Every form forwards to allocate or to
 * the plain delete, which pass each pointer to noteAllocated or noteFreed. While tracking is on,
 * these add or subtract malloc_usable_size of the block. The peak is raised with a
 * compare-exchange loop, so concurrent threads never lower it. A PeakAllocation zeroes both
 * counters and turns tracking on, and its destructor turns tracking off.
 */
#include "PeakAllocation.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Off, the counting costs one relaxed load per call.
namespace
{
std::atomic<bool> tracking { false };
std::atomic<int64_t> bytesInUse { 0 };
std::atomic<int64_t> peak { 0 };

void noteAllocated(void* p)
{
    if (p == nullptr || !tracking.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<int64_t>(malloc_usable_size(p));
    // fetch_add returns the previous total, so adding size gives the total including this block.
    const int64_t now = bytesInUse.fetch_add(size) + size;
    int64_t held = peak.load();
    // On failure compare_exchange_weak reloads held, and the loop ends once peak is at least now.
    while (now > held && !peak.compare_exchange_weak(held, now))
    {
    }
}

void noteFreed(void* p)
{
    if (p != nullptr && tracking.load(std::memory_order_relaxed))
        bytesInUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}

void* allocate(std::size_t size)
{
    // malloc(0) may return null, so a zero-size request asks for one byte and new can succeed.
    void* p = std::malloc(size == 0 ? 1 : size);
    noteAllocated(p);
    return p;
}
}  // namespace

PeakAllocation::PeakAllocation()
{
    bytesInUse.store(0);
    peak.store(0);
    tracking.store(true);
}

PeakAllocation::~PeakAllocation() { tracking.store(false); }

int64_t PeakAllocation::peakBytes() const { return peak.load(); }

void* operator new(std::size_t size)
{
    void* p = allocate(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept
{
    noteFreed(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

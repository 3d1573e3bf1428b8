#pragma once

// Replaces the program's allocation functions to count the allocations a thread makes while it
// says so: include in exactly one source file of a test program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace countedallocations
{
// Set by the thread whose allocations count (the audio thread), not those of threads beside it.
inline thread_local bool counting = false;
inline std::atomic<int> allocations { 0 };

inline void* allocate(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
}  // namespace countedallocations

void* operator new(std::size_t size) { return countedallocations::allocate(size); }
void* operator new[](std::size_t size) { return countedallocations::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return countedallocations::allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

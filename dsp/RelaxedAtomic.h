#pragma once

#include <atomic>

// A single word shared between the audio thread and another thread where a plain value
// would do: relaxed loads and stores, copyable so that records holding it stay copyable.
template <typename T>
class RelaxedAtomic
{
public:
    RelaxedAtomic(T value = T()) : value_(value) {}
    RelaxedAtomic(const RelaxedAtomic& other) : value_(other.load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other)
    {
        store(other.load());
        return *this;
    }
    RelaxedAtomic& operator=(T value)
    {
        store(value);
        return *this;
    }

    operator T() const { return load(); }
    T load() const { return value_.load(std::memory_order_relaxed); }
    void store(T value) { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};

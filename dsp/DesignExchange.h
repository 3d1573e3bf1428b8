#pragma once

#include <atomic>

// Hands complete values from one writer thread to one reader thread without locks or waiting
// (a triple buffer): the reader only ever sees a whole value, never a half-written one.
template <typename T>
class DesignExchange
{
public:
    DesignExchange() { clear(); }

    // Not thread-safe; for use while neither side runs.
    void clear()
    {
        for (auto& s : slots_)
            s = T();
        writeSlot_ = 0;
        shared_.store(1, std::memory_order_relaxed);
        readSlot_ = 2;
    }

    // Writer side: fill the value returned by back(), then publish it.
    T& back() { return slots_[writeSlot_]; }
    void publish()
    {
        const int old = shared_.exchange(writeSlot_ | freshBit, std::memory_order_acq_rel);
        writeSlot_ = old & slotMask;
    }

    // Reader side: takes the newest published value if there is one.
    bool take()
    {
        if ((shared_.load(std::memory_order_acquire) & freshBit) == 0)
            return false;
        const int old = shared_.exchange(readSlot_, std::memory_order_acq_rel);
        readSlot_ = old & slotMask;
        return true;
    }
    const T& front() const { return slots_[readSlot_]; }

private:
    static constexpr int freshBit = 4;
    static constexpr int slotMask = 3;

    T slots_[3];
    int writeSlot_ = 0;
    std::atomic<int> shared_ { 1 };
    int readSlot_ = 2;
};

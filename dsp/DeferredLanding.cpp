#include "DeferredLanding.h"

#include "DeferredJob.h"
#include "RenderPace.h"

#include <algorithm>

void DeferredLanding::request(long long position, long long dueAt, bool atOnce, bool roomInItsBlock)
{
    const RenderPace* pace = job_.pace();
    requestBlock_ = pace != nullptr ? pace->blockIndex() : 0;
    roomInItsBlock_ = roomInItsBlock && dueAt > position;
    ticket_ = job_.request();
    dueAt_ = dueAt;
    atOnce_ = atOnce;
    waiting_.store(true, std::memory_order_relaxed);
}

int DeferredLanding::samplesBefore(long long position, int numSamples) const
{
    if (!isWaiting() || dueAt_ >= position + numSamples || dueAt_ <= position)
        return numSamples;
    return static_cast<int>(dueAt_ - position);
}

bool DeferredLanding::isReady(long long position)
{
    if (!isWaiting() || position < dueAt_)
        return false;
    if (job_.isServed(ticket_))
        return true;
    const RenderPace* pace = job_.pace();
    // Work asked for in a block and due later in it, with its full time, is waited for: that
    // block's period is the room.
    const bool mayWait = pace == nullptr || atOnce_ || pace->mayWait()
                         || (roomInItsBlock_ && pace->blockIndex() == requestBlock_);
    if (!mayWait)
        return false;
    job_.finish(ticket_);
    return true;
}

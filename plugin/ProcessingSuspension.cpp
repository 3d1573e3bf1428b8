/*
 * Counts overlapping suspensions under one mutex, so only the first begin suspends and the last
 * end resumes.
 */
#include "ProcessingSuspension.h"

void ProcessingSuspension::begin()
{
    const std::lock_guard<std::mutex> lock(lock_);
    if (count_++ == 0)
        processor_.suspendProcessing(true);
}

void ProcessingSuspension::end()
{
    const std::lock_guard<std::mutex> lock(lock_);
    if (--count_ == 0)
        processor_.suspendProcessing(false);
}

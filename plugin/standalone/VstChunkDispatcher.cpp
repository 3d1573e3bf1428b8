#include "VstChunkDispatcher.h"

#include <atomic>
#include <memory>

namespace
{
std::mutex instancesLock;
std::map<const AEffect*, std::shared_ptr<VstChunkDispatcher>> instances;
// The framework answers every instance with one function. Requests other than the chunk and
// the close reach it without a look-up, so none of them waits on a lock: hosts send some from
// their audio thread.
std::atomic<AEffectDispatcherProc> frameworkDispatcher { nullptr };

std::shared_ptr<VstChunkDispatcher> find(const AEffect* effect)
{
    const std::lock_guard<std::mutex> lock(instancesLock);
    const auto found = instances.find(effect);
    return found != instances.end() ? found->second : nullptr;
}
} // namespace

AEffect* VstChunkDispatcher::install(AEffect* effect, juce::AudioProcessor& processor)
{
    if (effect == nullptr || effect->dispatcher == nullptr)
        return effect;
    frameworkDispatcher.store(effect->dispatcher);
    {
        const std::lock_guard<std::mutex> lock(instancesLock);
        instances[effect] = std::make_shared<VstChunkDispatcher>(effect->dispatcher, processor);
    }
    effect->dispatcher = &VstChunkDispatcher::dispatch;
    return effect;
}

VstChunkDispatcher::VstChunkDispatcher(AEffectDispatcherProc framework, juce::AudioProcessor& processor)
    : framework_(framework), processor_(processor)
{
}

VstIntPtr VstChunkDispatcher::dispatch(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effGetChunk)
    {
        if (const auto self = find(effect))
            return ptr != nullptr ? self->getChunk(index, static_cast<void**>(ptr)) : 0;
    }
    else if (opcode == effClose)
    {
        const auto self = find(effect);
        const AEffectDispatcherProc framework = self != nullptr ? self->framework_ : frameworkDispatcher.load();
        // The framework deletes the effect and the processor: the blocks handed out go after them.
        const VstIntPtr result = framework != nullptr ? framework(effect, opcode, index, value, ptr, opt) : 0;
        const std::lock_guard<std::mutex> lock(instancesLock);
        instances.erase(effect);
        return result;
    }
    const AEffectDispatcherProc framework = frameworkDispatcher.load();
    return framework != nullptr ? framework(effect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr VstChunkDispatcher::getChunk(int index, void** data)
{
    // Made outside the lock: saving takes the processor's own turns with restores, and other
    // threads' blocks need not wait for it.
    juce::MemoryBlock chunk;
    if (index != 0)
        processor_.getCurrentProgramStateInformation(chunk);
    else
        processor_.getStateInformation(chunk);

    const std::lock_guard<std::mutex> lock(chunksLock_);
    juce::MemoryBlock& kept = chunks_[std::this_thread::get_id()];
    kept = std::move(chunk);
    *data = kept.getData();
    return static_cast<VstIntPtr>(kept.getSize());
}

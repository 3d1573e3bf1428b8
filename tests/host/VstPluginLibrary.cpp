#include "VstPluginLibrary.h"

#include <dlfcn.h>

VstPluginLibrary::VstPluginLibrary (const std::string& path)
{
    // Never unloaded: the framework inside keeps process-wide state (its message loop) that a
    // host cannot tear down, which is what real hosts do too.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr)
    {
        error_ = dlerror();
        return;
    }

    entry_ = reinterpret_cast<EntryPoint> (dlsym (handle, "VSTPluginMain"));
    if (entry_ == nullptr)
        error_ = "no VSTPluginMain";
}

AEffect* VstPluginLibrary::instantiate (audioMasterCallback host) const
{
    return entry_ != nullptr ? entry_ (host) : nullptr;
}

std::vector<char> getChunk (AEffect* effect, int index)
{
    void* data = nullptr;
    const auto size = effect->dispatcher (effect, effGetChunk, index, 0, &data, 0.0f);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void setChunk (AEffect* effect, const std::vector<char>& chunk, int index)
{
    effect->dispatcher (effect, effSetChunk, index, (VstIntPtr) chunk.size(), const_cast<char*> (chunk.data()), 0.0f);
}

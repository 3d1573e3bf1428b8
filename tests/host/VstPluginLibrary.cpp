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

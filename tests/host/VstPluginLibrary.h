#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <string>

// A plug-in file loaded the way a plain VST 2.4 host loads it: dlopen and VSTPluginMain.
class VstPluginLibrary
{
public:
    explicit VstPluginLibrary (const std::string& path);

    bool isLoaded() const { return entry_ != nullptr; }
    const std::string& error() const { return error_; }

    AEffect* instantiate (audioMasterCallback host) const;

private:
    using EntryPoint = AEffect* (*) (audioMasterCallback);
    EntryPoint entry_ = nullptr;
    std::string error_;
};

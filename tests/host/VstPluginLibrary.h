#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <memory>
#include <string>
#include <vector>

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

// An opened effect, closed (effClose) when it goes.
struct EffectCloser
{
    void operator() (AEffect* effect) const { effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f); }
};
using Effect = std::unique_ptr<AEffect, EffectCloser>;

// The state chunk as a host saves it: all programs (index 0) or the current one (index 1),
// copied out of the block the plug-in returns.
std::vector<char> getChunk (AEffect* effect, int index);
void setChunk (AEffect* effect, const std::vector<char>& chunk, int index = 0);

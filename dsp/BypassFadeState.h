#pragma once

// State of an effect module's bypass crossfade.
enum BypassFadeState
{
    bypassed = 0,  // the block passes untouched and the module's processing does not run
    fadingIn = 1,
    active = 2,    // processed signal only
    fadingOut = 3
};

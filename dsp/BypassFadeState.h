#pragma once

// State of an effect module's bypass crossfade.
enum BypassFadeState
{
    bypassed = 0,  // the block passes untouched, or only delayed as much as the module's
                   // processing would delay it
    fadingIn = 1,
    active = 2,    // processed signal only
    fadingOut = 3
};

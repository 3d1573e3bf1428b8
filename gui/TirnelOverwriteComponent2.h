#pragma once

#include "TirnelOverwriteComponent.h"

// The overwrite question inside the preset save panel: answering OK closes the panel as well,
// unless the save failed.
class TirnelOverwriteComponent2 : public TirnelOverwriteComponent
{
public:
    using TirnelOverwriteComponent::TirnelOverwriteComponent;

    void okClicked() override;
};

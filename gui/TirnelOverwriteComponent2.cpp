#include "TirnelOverwriteComponent2.h"

#include "TirnelFileBrowser.h"

void TirnelOverwriteComponent2::okClicked()
{
    TirnelOverwriteComponent::okClicked();
    if (auto* panel = dynamic_cast<TirnelFileBrowser*>(getParentComponent()))
        panel->hide();
}

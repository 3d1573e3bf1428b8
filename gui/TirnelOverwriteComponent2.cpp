#include "TirnelOverwriteComponent2.h"

#include "TirnelFileBrowser.h"

void TirnelOverwriteComponent2::okClicked()
{
    TirnelOverwriteComponent::okClicked();
    // A save that failed leaves the panel open with the name as typed, to be corrected.
    if (saveFailed())
        return;
    if (auto* panel = dynamic_cast<TirnelFileBrowser*>(getParentComponent()))
        panel->hide();
}

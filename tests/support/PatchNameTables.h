#pragma once

#include "editor/MainContentComponent.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"

namespace tolvek::test
{
/** The name the editor's three name tables (patch selector, category
    manager, file dialog) hold for a slot when they agree; "(tables differ)"
    when they do not. */
inline juce::String nameInEveryTable (MainContentComponent& editor, int bank, int number)
{
    const auto& fromSelector = editor.getPatchSelector().getPatchNames()[(size_t) bank][(size_t) number];
    if (editor.getCategoryManager().getPatchName (bank, number) != fromSelector
        || editor.getFileDialog().getPatchName (bank, number) != fromSelector)
        return "(tables differ)";
    return fromSelector;
}
} // namespace tolvek::test

#pragma once

#include "editor/MainContentComponent.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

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

/** Opens the selector's name editor with a press, types a name and presses
    Return. The editor must be on the desktop: the name editor takes the
    focus. */
inline void renameInSelector (patchSelector& selector, const juce::String& newName)
{
    auto& label = selector.getNameLabel();
    selector.mouseDown (mouseEventOn (label, 1234));
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (newName);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}
} // namespace tolvek::test

// The settings blocks as the load brings them: the load sequence reads and
// checks each dump and hands the values over through EditorSequenceHost.

#include "editor/MainContentComponent.h"

#include "pages/macros/tabMacro.h"

void MainContentComponent::applyMacroValues (const std::array<int, 64>& values)
{
    // As one block, so that each range arrives as a pair.
    macroPage->setValues (values);
}

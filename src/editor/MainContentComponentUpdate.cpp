// The firmware update's entries; the update itself is UpdateSequence.

#include "editor/MainContentComponent.h"

void MainContentComponent::startUpdateFromFile()
{
    updateSequence->startUpdateFromFile();
}

void MainContentComponent::startBuiltInUpdate()
{
    updateSequence->startBuiltInUpdate();
}

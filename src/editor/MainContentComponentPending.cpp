// Operations that the dispatcher already calls but that are built together
// with their own concern; each body moves to that concern's file when it is
// written there.

#include "editor/MainContentComponent.h"

// Built with the patch library (patch and settings files).

// Built with the firmware updater.
void MainContentComponent::startUpdateFromFile() {}
void MainContentComponent::startBuiltInUpdate() {}
void MainContentComponent::handlePartReply (const uint8_t*) {}
void MainContentComponent::handleLoaderReply (const uint8_t*, int) {}

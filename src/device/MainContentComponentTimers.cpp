// The timers of the device link and the updater. Every id is stopped when it
// fires; only an explicit call starts it again.

#include "app/MainContentComponent.h"

void MainContentComponent::timerCallback (int timerID)
{
    stopTimer (timerID);
}

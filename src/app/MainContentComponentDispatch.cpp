// The message dispatcher: every CCustomMessage posted to the main component
// is handled here, on the message thread.

#include "app/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

void MainContentComponent::handleMessage (const juce::Message& message)
{
    const auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr)
        return;

    switch (m->code)
    {
        case MSG_OUTPUT_PORT_CHANGED: openChosenOutput(); break;
        case MSG_INPUT_PORT_CHANGED: openChosenInput(); break;
        default: break;
    }
}

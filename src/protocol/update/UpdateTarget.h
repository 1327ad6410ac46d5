#pragma once

#include <juce_core/juce_core.h>

/** Where a firmware update shows itself: the window's controls, the
    progress panel and the version the device has afterwards. The editor
    implements it over its window and the update panel; the loader sequences
    run behind it, so they can be driven without a window. */
class UpdateTarget
{
public:
    virtual ~UpdateTarget() = default;

    /** The update begins: the window's controls are disabled. */
    virtual void updateStarting() = 0;
    /** Progress from 0 to 1; the panel opens with the first. */
    virtual void showProgress (double value) = 0;
    /** A text in the panel ("Update failed! please try again!", ...). */
    virtual void showUpdateMessage (const juce::String& text) = 0;
    /** The update ended, finished or failed; the controls come back when
        the user closes the panel. */
    virtual void updateEnded (bool finished) = 0;
};

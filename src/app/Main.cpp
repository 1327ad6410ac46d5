/*
 * Starts the program with SynthEditorApplication as its JUCE application.
 */
#include "app/SynthEditorApplication.h"

START_JUCE_APPLICATION (SynthEditorApplication)

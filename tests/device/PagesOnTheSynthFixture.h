/*
 * Gives device tests a way to press buttons on the editor's settings pages. click fires a button
 * and then calls pump, so whatever it triggers is handled before the test checks anything. The
 * lookups find a Global page text button by its label, or an Expert page button by name.
 */
#pragma once

#include "device/DeviceLinkTestFixture.h"

#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"

#include <stdexcept>

namespace tolvek::test
{
/** The editor on a virtual synthesizer, with the settings pages' buttons at hand. */
class PagesOnTheSynth : public DeviceLinkTest
{
protected:
    void click (juce::Button& button)
    {
        button.triggerClick();
        pump();
    }

    juce::Button& globalPageButton (const juce::String& text)
    {
        // Only the page's direct children are searched, and the first button whose text matches is
        // returned.
        for (auto* child : editor->getGlobalPage().getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        // With no match, the lookup throws instead of returning a reference, naming the text
        // sought.
        throw std::runtime_error ("no button " + text.toStdString());
    }

    juce::Button& expertPageButton (const std::string& name)
    {
        return expertpage::child<juce::Button> (editor->getExpertPage(), name);
    }
};
} // namespace tolvek::test

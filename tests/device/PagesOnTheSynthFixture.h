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
        for (auto* child : editor->getGlobalPage().getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::runtime_error ("no button " + text.toStdString());
    }

    /** A new editor with no synthesizer: the computer lists only another
        port, which the editor opens as its output. */
    void startWithoutTheSynth()
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        synth.vanish();
        synth.otherOutputs = { "Midi Through Port-0" };
        synth.otherInputs = { "Midi Through Port-0" };
        DeviceLinkTest::SetUp();
        pump();
        ASSERT_TRUE (editor->getDeviceLink().hasOutput());
        ASSERT_EQ (editor->getOutputList().getText(), "Midi Through Port-0");
    }

    juce::Button& expertPageButton (const std::string& name)
    {
        return expertpage::child<juce::Button> (editor->getExpertPage(), name);
    }
};
} // namespace tolvek::test

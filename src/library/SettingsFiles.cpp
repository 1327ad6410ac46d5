/*
 * Saves and loads the global, expert and macro settings files through the host's pages and sends
 * the loaded blocks to the synthesizer. Every load, and the macro save, first asks the dialog
 * service for a file and runs its step only once the chooser answers. A load checks mayLoadFile,
 * then reads and parses the file. It stops with an error box if either fails. Otherwise it sets
 * the values on the pages, marks the blocks the file brought whole, and sends each block that
 * mayDumpBlock allows.
 */
#include "library/SettingsFiles.h"

#include "common/DialogService.h"
#include "common/FileOpen.h"
#include "device/GlobalBlock.h"
#include "library/SettingsFileFormat.h"
#include "library/SettingsFileHost.h"

namespace
{
const char* const filePatterns = "*.syx";
} // namespace

SettingsFiles::SettingsFiles (SettingsFileHost& hostToUse, DialogService& dialogService)
    : host (hostToUse), dialogs (dialogService)
{
}

SettingsFiles::~SettingsFiles() = default;

//==============================================================================
void SettingsFiles::chooseThen (bool save, const juce::String& title, Step step)
{
    juce::WeakReference<SettingsFiles> self (this);
    // The chooser answers later, so the weak reference lets the answer be dropped if this object
    // is gone by then. `step` is a member function that receives the chosen path.
    auto onChosen = [self, step] (const juce::File& file) {
        // A cancelled chooser ends the operation without any effect.
        if (self == nullptr || file == juce::File())
            return;
        (self.get()->*step) (file.getFullPathName());
    };

    if (save)
        dialogs.chooseFileToSave (title, juce::File(), filePatterns, std::move (onChosen));
    else
        dialogs.chooseFileToOpen (title, juce::File(), filePatterns, std::move (onChosen));
}

void SettingsFiles::write (const juce::String& path, const std::vector<uint8_t>& bytes)
{
    // A failed write shows the path in an error box; nothing is reported on success.
    if (! settingsfile::writeFile (path, bytes))
        dialogs.showAlert (TRANS ("Error"), TRANS ("Fail to save file!") + path, {});
}

void SettingsFiles::showOpenFailure (const juce::String& path)
{
    dialogs.showAlert (TRANS ("Error"), TRANS ("Error openning file:") + path, {});
}

//==============================================================================
void SettingsFiles::saveGlobalFile (const juce::String& path)
{
    std::array<int, settingsfile::kCcSlots> ccNumbers {};
    for (int slot = 0; slot < settingsfile::kCcSlots; ++slot)
        ccNumbers[(size_t) slot] = host.getCcNumber (slot);

    // The global file carries the 25 dump values with the CC slot numbers beside them.
    write (path, settingsfile::buildGlobalFile (host.getGlobalDumpValues(), ccNumbers));
}

void SettingsFiles::loadGlobalFile()
{
    chooseThen (false, TRANS ("Open GLOBAL parameters file"), &SettingsFiles::loadGlobalFileFrom);
}

void SettingsFiles::loadGlobalFileFrom (const juce::String& path)
{
    if (! host.mayLoadFile())
        return;
    const auto bytes = readFileHead (path, settingsfile::kGlobalFileSize);
    const auto file = bytes ? settingsfile::readGlobalFile (bytes->data(), bytes->size()) : std::nullopt;
    if (! file)
    {
        showOpenFailure (path);
        return;
    }

    // valueCount may be below kGlobalValues (the short form), so only the indices the file holds
    // are set.
    for (int i = 0; i < file->valueCount; ++i)
    {
        const int high = file->high[(size_t) i];
        const int low = file->low[(size_t) i];
        switch (i)
        {
            case globalblock::GB_TEMPO:
                // A tempo the knob cannot show is left out, as from the device.
                if (const auto tempo = globalblock::takenTempo (file->value (i)))
                    host.setTempo (*tempo);
                break;
            case globalblock::GB_CLOCK:
                // The clock index splits in two: its high part gives the running state to the
                // clock switch, and its low part goes to the page as the parameter.
                host.setClockRunning ((high & globalblock::kClockRunningBit) != 0);
                host.setGlobalParameter (globalblock::GB_CLOCK, low);
                break;
            case globalblock::GB_AUDIO_ROUTING: host.setRoutingBits (low); break;
            default: host.setGlobalParameter (i, file->value (i)); break;
        }
    }
    // The pages now hold the file's values: the dump carries them, and
    // the single changes that setting them posted follow it. The short
    // form leaves the routing as the page had it, which is the device's
    // only when the block was loaded.
    if (file->valueCount >= settingsfile::kGlobalValues)
        host.blockTakenFromFile (HeldContent::Block::global);
    if (host.mayDumpBlock ("Dump Global fail.", HeldContent::Block::global))
        host.sendGlobalDump();

    // The CC slots are always set and taken from the file, and they are sent whether or not the
    // global dump went out.
    for (int slot = 0; slot < settingsfile::kCcSlots; ++slot)
        host.setCcNumber (slot, file->ccNumbers[(size_t) slot]);
    host.blockTakenFromFile (HeldContent::Block::midiCc);
    host.sendMidiCcDump();
}

//==============================================================================
void SettingsFiles::saveExpertFile (const juce::String& path)
{
    std::array<int, settingsfile::kHardwareValues> values {};
    for (int i = 0; i < settingsfile::kHardwareValues; ++i)
        values[(size_t) i] = host.getHardwareValue (i, 0);

    std::array<settingsfile::KeyRecord, settingsfile::kKeyRecords> keys {};
    for (int k = 0; k < settingsfile::kKeyRecords; ++k)
    {
        const int index = settingsfile::kFirstKeyIndex + k;
        // Each key record is four parts of one hardware index, from kFirstKeyIndex on.
        keys[(size_t) k] = { host.getHardwareValue (index, 0), host.getHardwareValue (index, 1),
                             host.getHardwareValue (index, 2), host.getHardwareValue (index, 3) };
    }

    std::array<std::array<int, settingsfile::kCurveValues>, settingsfile::kCurves> curves {};
    for (int c = 0; c < settingsfile::kCurves; ++c)
        curves[(size_t) c] = host.getTouchCurve (c);

    write (path, settingsfile::buildExpertFile (values, keys, curves));
}

void SettingsFiles::loadExpertFile()
{
    chooseThen (false, TRANS ("Open EXPERT parameters file"), &SettingsFiles::loadExpertFileFrom);
}

void SettingsFiles::loadExpertFileFrom (const juce::String& path)
{
    if (! host.mayLoadFile())
        return;
    const auto bytes = readFileHead (path, settingsfile::kExpertFileSize);
    const auto file = bytes ? settingsfile::readExpertFile (bytes->data(), bytes->size()) : std::nullopt;
    if (! file)
    {
        showOpenFailure (path);
        return;
    }

    // A message that fails its test is skipped; the rest is taken. A block
    // the file brought only in part still holds values that are not its.
    bool wholeHardware = true;
    // Each value and key record is optional in the parsed file. A single missing one keeps the
    // whole hardware block from being marked as taken, though the values that are present are
    // still set.
    for (int i = 0; i < settingsfile::kHardwareValues; ++i)
        if (const auto& value = file->values[(size_t) i])
            host.setHardwareValue (i, value->high, value->low);
        else
            wholeHardware = false;

    for (int k = 0; k < settingsfile::kKeyRecords; ++k)
        if (const auto& key = file->keys[(size_t) k])
            host.setHardwareValue (settingsfile::kFirstKeyIndex + k, key->curveAndMinimum, key->maximumAndGain);
        else
            wholeHardware = false;

    if (wholeHardware)
        host.blockTakenFromFile (HeldContent::Block::hardware);

    // A curve stands on its own: each one present is set and taken, whatever happened to the
    // hardware values or the other curves.
    for (int c = 0; c < settingsfile::kCurves; ++c)
        if (const auto& curve = file->curves[(size_t) c])
        {
            host.setTouchCurve (c, curve->data());
            host.blockTakenFromFile (HeldContent::touchCurve (c));
        }

    // What the file left out of a block is what the page held: the
    // device's when loaded, otherwise start values, which stay on the page.
    const bool hardware = host.mayDumpBlock ("Dump Hardware fail.", HeldContent::Block::hardware);
    std::array<bool, settingsfile::kCurves> curves {};
    for (int c = 0; c < settingsfile::kCurves; ++c)
        curves[(size_t) c] = host.mayDumpBlock ("Dump Touch curve fail.", HeldContent::touchCurve (c));
    // The hardware values and each curve go out only where mayDumpBlock allowed them; every
    // refused block has already listed its own row.
    host.sendHardwareBlock (hardware, curves);
}

//==============================================================================
void SettingsFiles::saveMacroFile()
{
    // The global and expert saves receive their path from the caller, whereas the macro save asks
    // for a file itself and writes once the chooser answers.
    chooseThen (true, TRANS ("save MACRO parameters to file..."), &SettingsFiles::saveMacroFileTo);
}

void SettingsFiles::saveMacroFileTo (const juce::String& path)
{
    std::array<int, settingsfile::kMacroValues> values {};
    for (int i = 0; i < settingsfile::kMacroValues; ++i)
        values[(size_t) i] = host.getMacroValue (i);

    write (path, settingsfile::buildMacroFile (values));
}

void SettingsFiles::loadMacroFile()
{
    chooseThen (false, TRANS ("Open MACRO parameters file"), &SettingsFiles::loadMacroFileFrom);
}

void SettingsFiles::loadMacroFileFrom (const juce::String& path)
{
    if (! host.mayLoadFile())
        return;
    const auto bytes = readFileHead (path, settingsfile::kMacroFileSize);
    const auto values = bytes ? settingsfile::readMacroFile (bytes->data(), bytes->size()) : std::nullopt;
    if (! values)
    {
        showOpenFailure (path);
        return;
    }

    // The macro block is always whole, so it is shown, taken and sent without the dump check that
    // the other loads make.
    host.setMacroValues (*values);
    host.blockTakenFromFile (HeldContent::Block::macro);
    host.sendMacroDump();
}

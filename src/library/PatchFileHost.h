#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** What the patch files reach of the editor: the patch store and the edit
    buffer, the monitor's report rows, the three name tables with the patch
    selector, and the start of a store on the device. The main component
    gives it; tests give a stand-in. */
class PatchFileHost
{
public:
    virtual ~PatchFileHost() = default;

    //==============================================================================
    // Patch store (4 x 128 x 188 values when complete) and edit buffer
    virtual const juce::Array<int32_t>& readPatchStore() const = 0;
    /** Only a load asks for this; an export never does. */
    virtual juce::Array<int32_t>& changePatchStore() = 0;
    /** The current patch as edited, 188 values. */
    virtual const int32_t* readEditBuffer() const = 0;
    virtual int editedBank() const = 0;
    virtual int editedProgram() const = 0;
    /** The editor holds a patch in the slot; an export never writes one it
        does not. */
    virtual bool holdsPatch (int bank, int number) const = 0;
    /** A load wrote patches into `count` slots from the slot: they now hold them. */
    virtual void patchesTaken (int bank, int number, int count) = 0;

    //==============================================================================
    // Monitor rows
    virtual void listReport (const juce::String& text) = 0;

    //==============================================================================
    // Names and selector
    /** Gives one slot's name to the selector, the category manager and the file dialog. */
    virtual void nameSlot (int bank, int number, const juce::String& name) = 0;
    /** Gives every slot's stored name to the three tables. */
    virtual void nameAllSlots() = 0;
    /** The main window's bank-file label shows the file of a complete load. */
    virtual void showBankFilePath (const juce::String& path) = 0;
    virtual void enableSelector() = 0;
    virtual void unmarkModified (int bank, int number) = 0;
    /** The slot becomes the patch being edited and goes to the device's edit
        buffer; unsaved edits are dropped. */
    virtual void makeCurrent (int bank, int number) = 0;
    /** The selector's list shows the slot's bank with the slot chosen. */
    virtual void showInSelector (int bank, int number) = 0;
    virtual void refreshWavePictures() = 0;

    //==============================================================================
    // Device
    /** Starts storing patches on the device: scope 0 one, 1 a bank from
        number 0, 2 all. Lists a row when it cannot start. */
    virtual void startStore (int scope, int bank, int number) = 0;
    /** Other work (a load, a transfer, an update) keeps a store from
        starting now; a missing device does not count. */
    virtual bool isStoreHeldUp() const = 0;
};

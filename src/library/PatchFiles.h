#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class DialogService;
class PatchFileHost;

/** Patch files (".syx": one, 128 or 512 patch-store records of 200 bytes):
    the export of the current patch, the current bank or all patches to a
    file the user names, and the load of a checked file into the editor,
    optionally stored on the device as well.

    Files are written whole to a temporary beside the target, which replaces
    it only once complete. A load reads and checks the file again and
    changes nothing unless all of it is good. */
class PatchFiles
{
public:
    PatchFiles (PatchFileHost& host, DialogService& dialogs);
    ~PatchFiles();

    /** Mode 0. Choice 0 all patches, 1 the current patch, 2 the current
        bank, as they stand when called (the current patch with its unsaved
        edits); written where the save panel says, once it answers. */
    void exportPatches (int choice);

    /** Mode 1. fileKind is the dialog's check of the file (0 all patches,
        1 single patch, 2 bank; anything else does nothing); bank and number
        the destination the user chose; choice 1 also stores the loaded
        patches on the device, and loads nothing when other work holds the
        store up; 2 loads into the editor only. */
    void loadPatches (const juce::String& path, int fileKind, int bank, int number, int choice);

    /** The row of an export that cannot be made now, before its reason:
        "Export all patches fail!" and the like, by choice. */
    static juce::String exportFailureRow (int choice);

    /** The export's writing step: the bytes to the file, the row on
        success, the "Error" box on any failure. */
    void writeExport (const juce::File& file, const std::vector<uint8_t>& bytes, int choice);

private:
    /** Stores what a file of the kind brought on the device: the slot, the
        bank from number 0, or everything. */
    void storeOnTheDevice (int fileKind, int bank, int number);

    PatchFileHost& host;
    DialogService& dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PatchFiles)
    JUCE_DECLARE_NON_COPYABLE (PatchFiles)
};

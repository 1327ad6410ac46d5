#include "library/PatchFiles.h"

#include "common/DialogService.h"
#include "common/AtomicFileWriter.h"
#include "device/PatchRecord.h"
#include "library/HeldPatchSlots.h"
#include "library/PatchFileContent.h"
#include "library/PatchFileHost.h"

namespace
{
/** Scope of a store on the device: one patch, one bank, all patches. */
enum StoreScope
{
    storeOne = 0,
    storeBank = 1,
    storeAll = 2,
};

/** What an export of the choice holds: "single patch", "bank patches" or "all patches". */
juce::String exportedPatches (int choice)
{
    switch (choice)
    {
        case patchfile::kindSinglePatch: return "single patch";
        case patchfile::kindBank: return "bank patches";
        default: return "all patches";
    }
}

juce::String exportReport (int choice)
{
    return "Export " + exportedPatches (choice) + " OK:";
}
} // namespace

juce::String PatchFiles::exportFailureRow (int choice)
{
    return "Export " + exportedPatches (choice) + " fail!";
}

PatchFiles::PatchFiles (PatchFileHost& h, DialogService& d) : host (h), dialogs (d) {}

PatchFiles::~PatchFiles() = default;

//==============================================================================
void PatchFiles::exportPatches (int choice)
{
    const auto& store = host.readPatchStore();

    // A slot the editor holds no patch in has no record to write: the file
    // would carry an empty one as if it were a patch.
    const auto holds = [this] (int bank, int number) { return host.holdsPatch (bank, number); };
    const auto missing = choice == patchfile::kindSinglePatch ? HeldPatchSlots::missing (host.editedBank() & 3, host.editedProgram() & 0x7F, 1, holds)
                         : choice == patchfile::kindBank      ? HeldPatchSlots::missing (host.editedBank() & 3, 0, kPatchesPerBank, holds)
                                                              : HeldPatchSlots::missing (0, 0, HeldPatchSlots::numSlots, holds);
    if (! missing.empty())
    {
        host.listReport (exportFailureRow (choice) + HeldPatchSlots::notLoadedReason (missing));
        return;
    }

    // What is current now is exported, whatever happens while the panel is open.
    auto bytes = patchfile::buildPatchFile (choice, store.getRawDataPointer(), store.size(), host.readEditBuffer(),
                                            host.editedBank(), host.editedProgram());
    if (bytes.empty())
        return;

    juce::WeakReference<PatchFiles> self (this);
    dialogs.chooseFileToSave (TRANS ("export patch to file"), juce::File(), "*.syx",
                              [self, choice, content = std::move (bytes)] (const juce::File& file) {
                                  if (self != nullptr && file != juce::File())
                                      self->writeExport (file, content, choice);
                              });
}

void PatchFiles::writeExport (const juce::File& file, const std::vector<uint8_t>& bytes, int choice)
{
    const auto path = file.getFullPathName();

    // Written beside the target and moved over it only once complete: a
    // failure leaves an existing file as it was.
    if (! AtomicFileWriter::replaceWithBytes (file, bytes.data(), bytes.size()))
    {
        dialogs.showAlert (TRANS ("Error"), TRANS ("Error saving voice to file:") + path, TRANS ("OK"));
        return;
    }

    host.listReport (exportReport (choice) + path);
}

//==============================================================================
void PatchFiles::loadPatches (const juce::String& path, int fileKind, int bank, int number, int choice)
{
    if (patchfile::recordsOfKind (fileKind) == 0)
        return; // a wrong file: nothing to do

    bank &= 3;
    number &= 0x7F;

    const bool storeComplete = host.readPatchStore().size() == kPatchStoreSize;
    if (fileKind == patchfile::kindSinglePatch && ! storeComplete)
    {
        host.listReport ("Current sound bank error! Can't load patch!");
        return;
    }
    if (fileKind == patchfile::kindBank && ! storeComplete)
    {
        host.listReport ("Current sound bank error! Can't load patches!");
        return;
    }

    const auto bytes = patchfile::readPatchFileHead (path);
    if (! bytes || (fileKind == patchfile::kindSinglePatch && bytes->size() < (size_t) patchfile::kRecordSize))
    {
        host.listReport ("Can't load file!");
        return;
    }

    // All or nothing: the file is checked again as a whole, and nothing is
    // changed unless it is still the kind the dialog found.
    const auto patches = patchfile::readPatchRecords (bytes->data(), bytes->size(), fileKind);
    if (! patches)
    {
        host.listReport ("load file error!");
        return;
    }

    // A load for the device as well is all or nothing there too: held up,
    // the patches would reach the editor only, or another transfer's stores.
    if (choice == 1 && host.isStoreHeldUp())
    {
        storeOnTheDevice (fileKind, bank, number); // lists why
        return;
    }

    auto& store = host.changePatchStore();
    if (store.size() != kPatchStoreSize)
        store.resize (kPatchStoreSize);
    int32_t* values = store.getRawDataPointer();

    // Parameters 2 and 3 always name the slot the patch now lives in.
    const auto put = [values] (int slotBank, int slotNumber, const patchfile::PatchBytes& patch) {
        int32_t* slot = values + patchStoreIndex (slotBank, slotNumber);
        std::copy (patch.begin(), patch.end(), slot);
        slot[P_BANK] = slotBank;
        slot[P_PATCH] = slotNumber;
    };

    const int currentBank = host.editedBank();
    const int currentProgram = host.editedProgram();

    switch (fileKind)
    {
        case patchfile::kindSinglePatch:
        {
            put (bank, number, patches->front());
            host.patchesTaken (bank, number, 1);
            host.listReport ("Load " + path);
            host.enableSelector();
            host.nameSlot (bank, number, patchNameFromValues (values + patchStoreIndex (bank, number)));
            host.unmarkModified (bank, number);
            host.makeCurrent (bank, number);
            host.showInSelector (bank, number);
            host.refreshWavePictures();
            break;
        }

        case patchfile::kindBank:
        {
            for (int n = 0; n < kPatchesPerBank; ++n)
                put (bank, n, (*patches)[(size_t) n]);
            host.patchesTaken (bank, 0, kPatchesPerBank);
            host.listReport ("Load " + path);
            host.enableSelector();
            host.nameAllSlots();
            // Another bank's patch being edited keeps its edits.
            if (bank == currentBank)
            {
                host.unmarkModified (currentBank, currentProgram);
                host.makeCurrent (currentBank, currentProgram);
                host.showInSelector (currentBank, currentProgram);
                host.refreshWavePictures();
            }
            break;
        }

        default:
        {
            for (int n = 0; n < patchfile::kAllPatchesRecords; ++n)
                put (n / kPatchesPerBank, n % kPatchesPerBank, (*patches)[(size_t) n]);
            host.patchesTaken (0, 0, patchfile::kAllPatchesRecords);
            host.showBankFilePath (path);
            host.listReport ("Load " + path);
            host.enableSelector();
            host.unmarkModified (currentBank, currentProgram);
            host.makeCurrent (currentBank, currentProgram);
            host.nameAllSlots();
            host.showInSelector (currentBank, currentProgram);
            host.refreshWavePictures();
            break;
        }
    }
    if (choice == 1)
        storeOnTheDevice (fileKind, bank, number);
}

void PatchFiles::storeOnTheDevice (int fileKind, int bank, int number)
{
    if (fileKind == patchfile::kindSinglePatch)
        host.startStore (storeOne, bank, number);
    else if (fileKind == patchfile::kindBank)
        host.startStore (storeBank, bank, 0);
    else
        host.startStore (storeAll, 0, 0);
}

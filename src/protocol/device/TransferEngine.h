#pragma once

#include "device/DeviceSequenceHost.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/SettingsDumpsOut.h"
#include "device/StoreAnswerLedger.h"

#include <array>
#include <vector>
#include <functional>
#include <cstdint>
#include <optional>
#include <utility>

/** What the transfers send: the editor builds each store from its patch
    store, its init patch or its category manager. */
class TransferSource
{
public:
    virtual ~TransferSource() = default;

    /** The store message of a slot (bank 0..3, number 0..127), or with
        bank 4 of the init patch, as the editor holds it now; empty when it
        holds none. */
    virtual std::vector<uint8_t> patchStoreMessage (int bank, int number) const = 0;
    /** The editor holds a patch in the slot (bank 0..3, number 0..127): a
        slot it never loaded holds none, and no store may write it. */
    virtual bool holdsPatch (int bank, int number) const = 0;
    /** The editor holds categories: loaded from the device. Those the
        manager starts with are nobody's, and no send may replace the
        device's with them. */
    virtual bool holdsCategories() const = 0;
    /** Sends category index (0..31); one not in use goes out unnamed. */
    virtual void sendCategoryStore (int index) = 0;
    /** The device reported a level (seven bits) in an acknowledgement of its own. */
    virtual void levelReported (int level) = 0;
    /** A transfer of the init patch (bank 4) ended: kept when the device
        acknowledged the store, otherwise it keeps the init patch it had. */
    virtual void initPatchStoreEnded (bool kept) = 0;

    /** A load from the device runs: it writes into the stores and the
        categories a transfer would send (the load-all until the device's
        current patch is shown). */
    virtual bool loadRunning() const = 0;
};

class DeviceLink;

/** Patch, init-patch and category transfers to the device, and the rows that
    acknowledge the settings dumps.

    A transfer sends one store at a time and waits for its acknowledgement
    before the next; a refused store is sent again up to three times. Every
    store waits under a time-out with the same retry limit, so no transfer
    stays active when the device stops answering. The device's answers name
    no slot: a StoreAnswerLedger matches them to the stores sent, and each
    part is settled only after the message queue has caught up with the
    answers already received. */
class TransferEngine
{
public:
    static constexpr int maxRetries = 3;
    static constexpr int storeTimeoutMs = 3000;

    /** The transfers' state, under the names the editor and the tests read it by. */
    struct State
    {
        bool patchDumpActive = false;
        int32_t patchDumpScope = 0; // 0 one patch (bank 4: the init patch), 1 a bank from number, 2 all
        int32_t patchDumpRetryCount = 0;
        uint8_t dumpBank = 0;
        uint8_t dumpNumber = 0;
        bool categorySendActive = false;
        int32_t categorySendPos = 0;
        int32_t categorySendCount = 0;
        int32_t categorySendRetryCount = 0;
        // Every category once, and the one awaiting its answer once more
        // when a joining send changed it again.
        std::array<int32_t, sysex::kCategories + 1> categorySendList {};
        StoreAnswerLedger patchStoreAnswers;
        StoreAnswerLedger categoryStoreAnswers;
        // Categories the device has not taken as the manager holds them: a
        // refused or abandoned send, or one refused at its start.
        std::array<bool, sysex::kCategories> categoryUnsent {};
    };

    TransferEngine (DeviceSequenceHost& host, TransferSource& source);

    /** Takes the acknowledgements and refusals from the link, and the
        stores' time-outs. */
    void subscribe (DeviceLink& link);

    State& state() noexcept { return s; }
    const State& state() const noexcept { return s; }

    /** An acknowledgement or refusal from the device (7E or 7F), as read. */
    void acknowledgementReceived (const sysex::Reply& reply);

    /** Starts sending patches: scope 0 one (bank 4: the init patch), 1 a
        bank from number, 2 all from bank/number. False, with a row that
        says why, when not connected, while a load or another patch
        transfer runs, or while an update holds the link. */
    bool startPatchTransfer (int scope, int bank, int number);
    /** Why startPatchTransfer would not start now, as its row (the host's
        question, with a load as the source counts it, then another patch
        transfer); empty when it would. Lists nothing: what a save changes
        before it starts is changed only when it can. Given the first slot
        (number 0..127), a transfer that would write a slot the editor holds
        no patch in is refused whole, the slots named: the device's own
        patch there is never overwritten with nothing. */
    juce::String patchTransferRefusal (int scope, int bank, int number = -1) const;
    /** The head of a patch transfer's failure rows: the init patch's own
        ("Save init patch fail."), every other "Dump patch fail!". */
    static juce::String patchFailureRow (int scope, int bank);
    /** The reason every write of the editor's content to the device lists
        after a factory reset, until the device's content is loaded again. */
    static constexpr const char* notReloadedSinceReset = "Not reloaded since the factory reset.";

    /** Sends the listed categories one at a time (the list ends early at an
        entry outside 0..31). While a category transfer runs, the list joins
        it: each category not yet waiting to be sent is sent after the
        others, so every one goes out as the manager holds it then. */
    void startCategoryTransfer (const int32_t* list, int count);

    /** A running patch transfer ends with its failure row (the firmware
        update takes over the link). */
    void abandonPatchTransfer();

    /** The categories the device did not take, in increasing order; a
        category sent and kept leaves the list. */
    std::vector<int32_t> unsentCategories() const;
    /** The manager now holds the device's categories (a load ended well). */
    void forgetUnsentCategories() { s.categoryUnsent.fill (false); }

    /** Runs the call once no category transfer runs: at once, or when the
        running one ends, sent or given up. */
    void whenCategoriesSent (std::function<void()> call);
    /** A patch or category transfer runs. */
    bool isTransferring() const noexcept { return s.patchDumpActive || s.categorySendActive; }

    /** The connection is made again, or the device is lost: whatever runs
        ends with its failure row and the reason, if one is given, since
        the load that follows replaces what it sends from. */
    void abandonTransfers (const juce::String& reason = {});

    /** A message went out to the device: a settings part (a block dump, a
        touch curve, the hardware values' commit) now awaits its answer. */
    void messageSent (const uint8_t* bytes, int length);
    /** No answer to the settings parts out can come any more (the device
        lost, the connection made again): each ends with its failure row
        and the reason, so that no save ends unsaid, nor inside the next
        load. */
    void endSettingsParts (const juce::String& reason);

    /** A store's timer (TIMER_PATCH_STORE, TIMER_CATEGORY_STORE) fired. */
    void storeTimedOut (int timerId);

private:
    using Answer = StoreAnswerLedger::Answer;
    using Decision = StoreAnswerLedger::Decision;

    /** A store awaits more answers: its time-out runs on, or starts again. */
    void keepWaiting (int timerId);

    /** The slot a transfer of the scope stores after (bank, number);
        nothing after its last (a single store has no next). */
    static std::optional<std::pair<int, int>> nextStoreSlot (int scope, int bank, int number);
    /** Takes the stores of the whole transfer from the editor at its start. */
    void takeStoresToSend();
    void sendCurrentStore();
    void answerPatchStore (Answer answer);
    void settlePatchStore (Decision decision);
    void endPatchTransfer (const juce::String& report, bool kept = false);
    /** A row of the repeats of a refused store, for the patch or the init patch. */
    static juce::String patchRepeatRow (int scope, int bank, const char* what);
    void patchStoreAccepted();
    void repeatRefusedStore();

    void joinCategoryTransfer (const int32_t* list, int count);
    void sendCurrentCategory();
    void answerCategoryStore (Answer answer);
    void settleCategoryStore (Decision decision);
    void endCategoryTransfer();
    void categoryStoreAccepted();
    void categoryStoreRefused();
    /** The categories from the running send's position on were not taken. */
    void markRestUnsent();

    DeviceSequenceHost& host;
    std::vector<std::function<void()>> afterCategories;
    TransferSource& source;
    State s;
    SettingsDumpsOut settingsParts;
    // The running patch transfer's messages, from its first slot on.
    std::vector<std::vector<uint8_t>> storesToSend;
    int firstStoreSlot = 0;
};

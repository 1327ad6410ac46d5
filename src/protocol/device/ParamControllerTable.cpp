/*
 * Maps each patch parameter to the MIDI controller the synthesizer uses for it, and maps received
 * controllers back to parameters. buildTable fills one row per parameter once, on the first call
 * to table(). paramControllerEntry, parameterOffset, storeParameterChange and wholePatchSends read
 * that table to turn a control's value into a stored value and into the parameter changes to send.
 * Bit-field rows point into the ControllerBitGroup arrays above, which have static storage and so
 * outlive the table. incomingControllerTarget and incomingNrpnTarget go the other way, from a
 * received CC or NRPN number to a parameter and the kind of control it moves. Their numbers
 * largely mirror the table's rows but are written out separately, so a change on one side needs
 * the same change on the other.
 */
#include "device/ParamControllerTable.h"

namespace
{
// Row 24's bits: each group's mask is a single bit, set to 64 or cleared to 0, and its NRPN is the
// same either way. incomingNrpnTarget's syncBit numbers are these masks' bit indices, for example
// NRPN 613 → mask 8 → bit 3.
constexpr ControllerBitGroup syncKTrackGlideGroups[] = {
    { 2, 64, 0, CTL_NRPN, 637, CTL_NRPN, 637 },  { 4, 64, 0, CTL_NRPN, 638, CTL_NRPN, 638 },
    { 8, 64, 0, CTL_NRPN, 613, CTL_NRPN, 613 },  { 16, 64, 0, CTL_NRPN, 614, CTL_NRPN, 614 },
    { 32, 64, 0, CTL_NRPN, 615, CTL_NRPN, 615 }, { 64, 64, 0, CTL_NRPN, 612, CTL_NRPN, 612 },
};

// Row 113's single bit: the synthesizer takes CC 127 to set it and CC 126 to clear it, the two
// numbers incomingControllerTarget reads back as mono/poly on and off.
constexpr ControllerBitGroup monoPolyGroups[] = {
    { 1, 0, 0, CTL_CC, 127, CTL_CC, 126 },
};

// Row 175's two bits, masks 1 and 2, which storeParameterChange toggles separately.
constexpr ControllerBitGroup arpSyncBipolarGroups[] = {
    { 1, 0, 0, CTL_NRPN, 0, CTL_NRPN, 0 },
    { 2, 0, 0, CTL_NRPN, 0, CTL_NRPN, 0 },
};

using Table = std::array<ParamControllerEntry, kPatchSize>;

// Any row not written below keeps the default from the first loop: a CC row with number -1 (no
// controller) and offset 0. The bank and patch rows 2 and 3 are left this way.
Table buildTable()
{
    Table t {};
    for (auto& row : t)
        row = { CTL_CC, -1, 0, 0, nullptr };

    // Each helper overwrites a whole row, so a later call for the same parameter wins.
    const auto cc = [&t] (int p, int number, int offset = 0) { t[(size_t) p] = { CTL_CC, number, offset, 0, nullptr }; };
    const auto nrpn = [&t] (int p, int number) { t[(size_t) p] = { CTL_NRPN, number, 0, 0, nullptr }; };

    cc (0, 65);
    cc (1, 5);
    const int env[] = { 73, 28, 75, 79, 72 };
    for (int i = 0; i < 5; ++i)
        cc (4 + i, env[i]);
    for (int p = 9; p <= 16; ++p)
        cc (p, 20 + (p - 9));
    cc (17, 76);
    cc (18, 77);
    cc (19, 52);
    cc (20, 53);
    t[21] = { CTL_RPN, 0, 0, 0, nullptr };
    cc (22, 51);
    cc (23, 50);
    t[24] = { CTL_BITS, 0, 0, (int32_t) std::size (syncKTrackGlideGroups), syncKTrackGlideGroups };
    cc (25, 49);
    nrpn (26, 634);
    nrpn (29, 635);
    nrpn (32, 636);
    // With offset 64, a control value of -64..63 is stored as 0..127, so a control value of 0
    // stores 64.
    cc (27, 29, 64);
    cc (30, 30, 64);
    cc (33, 31, 64);
    cc (28, 61, 64);
    cc (31, 62, 64);
    cc (34, 63, 64);

    // Three groups of five rows from 37: group l, item i is parameter 37 + 5l + i. For example, l
    // = 1, i = 1 → row 43 → CC 14.
    const int lfo[3][5] = { { 87, 86, 90, 89, 88 }, { 15, 14, 18, 17, 16 }, { 85, 84, 44, 43, 42 } };
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 5; ++i)
            cc (37 + 5 * l + i, lfo[l][i]);

    // Sixteen slots of three rows from 52, sent as NRPN 800 + k, 768 + k and 832 + k. For example,
    // slot 2 is rows 58..60 → NRPN 802, 770 and 834.
    for (int k = 0; k < 16; ++k)
    {
        nrpn (52 + 3 * k, 800 + k);
        nrpn (53 + 3 * k, 768 + k);
        nrpn (54 + 3 * k, 832 + k);
    }

    const int mixer[] = { 56, 57, 58, 54, 55, 70 };
    for (int i = 0; i < 6; ++i)
        cc (100 + i, mixer[i]);
    t[106] = { CTL_PAIR14, 0, 0, 0, nullptr };
    t[107] = { CTL_PAIR14, 0, 0, 0, nullptr };
    cc (108, 71);
    // Rows 111 and 112 go out as RPN 2 and RPN 1, with the same offset 64 as rows 27..34.
    t[111] = { CTL_RPN, 2, 64, 0, nullptr };
    t[112] = { CTL_RPN, 1, 64, 0, nullptr };
    t[113] = { CTL_BITS, 0, 0, (int32_t) std::size (monoPolyGroups), monoPolyGroups };
    nrpn (114, 618);
    nrpn (115, 617);
    nrpn (116, 616);
    const int channel[] = { 7, 10, 19, 91, 93 };
    for (int i = 0; i < 5; ++i)
        cc (117 + i, channel[i]);

    const std::pair<int, int> nrpns[] = {
        { 122, 544 }, { 123, 562 }, { 124, 561 }, { 125, 564 }, { 126, 563 }, { 127, 594 }, { 128, 593 },
        { 129, 595 }, { 130, 596 }, { 131, 579 }, { 132, 577 }, { 133, 578 }, { 134, 580 }, { 135, 581 },
        { 136, 582 }, { 137, 584 }, { 138, 585 }, { 139, 586 }, { 140, 587 }, { 141, 588 }, { 142, 549 },
        { 143, 545 }, { 144, 546 }, { 145, 547 }, { 146, 548 }, { 147, 566 }, { 148, 565 }, { 149, 567 },
        { 150, 600 }, { 151, 601 }, { 152, 514 }, { 153, 513 }, { 154, 521 }, { 155, 516 }, { 156, 520 },
        { 157, 517 }, { 158, 518 }, { 159, 529 }, { 160, 530 }, { 161, 531 }, { 162, 538 }, { 163, 535 },
        { 164, 536 }, { 165, 537 }, { 166, 624 }, { 167, 608 },
    };
    for (const auto& [p, number] : nrpns)
        nrpn (p, number);

    // Rows 168 to 174 and every row from 176 on are written by nothing above, so they keep the
    // no-controller default.
    t[175] = { CTL_BITS, 0, 0, (int32_t) std::size (arpSyncBipolarGroups), arpSyncBipolarGroups };
    return t;
}

const Table& table()
{
    // A function-local static: the language runs its construction once, on the first call, even if
    // two threads call at the same time. Every later call returns the same table.
    static const Table t = buildTable();
    return t;
}
} // namespace

const ParamControllerEntry& paramControllerEntry (int parameter) noexcept
{
    // Out-of-range numbers are clamped, not refused: -3 reads row 0, and any number past the end
    // reads the last row. The caller must therefore check the number first.
    return table()[(size_t) juce::jlimit (0, kPatchSize - 1, parameter)];
}

int parameterOffset (int parameter) noexcept
{
    // Unlike paramControllerEntry, an out-of-range number gives 0 rather than the offset of a
    // clamped row.
    return juce::isPositiveAndBelow (parameter, kPatchSize) ? table()[(size_t) parameter].offset : 0;
}

ParameterChangeResult storeParameterChange (int32_t* editBuffer, int p, int controlValue, int mask)
{
    ParameterChangeResult result;
    // A null buffer or an unknown parameter returns the default result: nothing changed and
    // nothing to send.
    if (editBuffer == nullptr || ! juce::isPositiveAndBelow (p, kPatchSize))
        return result;

    const auto& row = table()[(size_t) p];
    // v is the value to store. For bit-field rows only whether controlValue is zero matters, so v
    // goes unused there.
    const int v = controlValue + row.offset;

    if (row.kind == CTL_BITS)
    {
        // A bit field: one control's bits change; the whole value goes out.
        if (mask != 0)
        {
            // Only a group whose mask equals `mask` exactly is touched. With mask 0, or with no
            // such group, the bits stay as they were and changed stays false, yet the whole value
            // is still sent. For example, row 24 holding 72 (64 | 8) with mask 8 and controlValue
            // 0 → 64 is stored and (24, 64) is sent.
            for (int g = 0; g < row.groupCount; ++g)
            {
                const int groupMask = row.groups[g].mask;
                if (groupMask != mask)
                    continue;

                if (controlValue != 0)
                    editBuffer[p] |= groupMask;
                else
                    editBuffer[p] &= ~groupMask;
                result.changed = true;
                result.markModified = true;
                result.mirrorModified = true;
                break;
            }
        }
        result.sends.emplace_back (p, editBuffer[p]);
        return result;
    }

    // The cutoff is one 14-bit value spread over this row and the next. It is picked out by
    // parameter number before the generic path, which would clamp it to 127.
    if (p == P_FILTER_CUTOFF_MSB)
    {
        if (v < 0)
            return result;

        // For example, v = 1000 → high bits 7 and low bits 104 (1000 - 7 * 128); the low part is
        // sent first, then the high part. Any v above 16383 stores 127 in both rows.
        const int cutoff = juce::jmin (v, 16383);
        editBuffer[p] = (cutoff >> 7) & 127;
        editBuffer[p + 1] = cutoff & 127;
        result.changed = true;
        result.markModified = true;
        result.mirrorModified = true;
        result.sends.emplace_back (p + 1, cutoff & 127);
        result.sends.emplace_back (p, (cutoff >> 7) & 127);
        return result;
    }

    if (v < 0)
        return result; // a list with nothing selected

    // v is known to be non-negative here, so only the top needs clamping. For example, control
    // value 100 on an offset-64 row gives 164, which is stored as 127.
    editBuffer[p] = juce::jmin (v, 127);
    result.changed = true;
    // The external input's level and source are not part of the sound.
    result.markModified = p != P_MIX_EXTERNAL && p != P_EXT_SOURCE;
    result.mirrorModified = true;
    result.sends.emplace_back (p, editBuffer[p]);
    return result;
}

std::vector<std::pair<int, int>> wholePatchSends (const int32_t* editBuffer)
{
    std::vector<std::pair<int, int>> sends;
    if (editBuffer == nullptr)
        return sends;

    // The reserve is only an upper bound: three rows are skipped and the cutoff's low row is added
    // back, giving P_NAME_0 - 2 entries in all.
    sends.reserve ((size_t) P_NAME_0);
    for (int p = 0; p < P_NAME_0; ++p)
    {
        // The cutoff's low row is skipped in its own place because it is emitted together with the
        // high row just below.
        if (p == P_BANK || p == P_PATCH || p == P_FILTER_CUTOFF_LSB)
            continue;
        // Putting the low seven bits right before the high ones matches the order
        // storeParameterChange uses for a cutoff change.
        if (p == P_FILTER_CUTOFF_MSB)
            sends.emplace_back (P_FILTER_CUTOFF_LSB, editBuffer[P_FILTER_CUTOFF_LSB]);
        sends.emplace_back (p, editBuffer[p]);
    }
    return sends;
}

//==============================================================================
IncomingControllerTarget incomingControllerTarget (int c) noexcept
{
    using T = IncomingControllerTarget;
    // Wherever the table sends a CC, this reads it backwards. For example, CC 43 → parameter 50,
    // because row 50 sends CC 43.
    const auto knob = [] (int p) { return T { T::knob, p }; };

    // CC 20..27 → parameters 9..16, the inverse of the loop that fills those rows.
    if (c >= 20 && c <= 27)
        return knob (9 + (c - 20));
    // CC 103..118 → the amount row of slot c - 103; for example, CC 105 → parameter 60. The table
    // itself sends these rows as NRPN 832 + k.
    if (c >= 103 && c <= 118)
        return knob (54 + 3 * (c - 103));

    switch (c)
    {
        // Bank select, data entry and the four NRPN/RPN number controllers keep the default
        // parameter -1.
        case 0: return { T::bankSelect };
        // Both halves of the cutoff name its high row; the kind tells which seven bits the value
        // holds.
        case 3: return { T::cutoffHigh, P_FILTER_CUTOFF_MSB };
        case 35: return { T::cutoffLow, P_FILTER_CUTOFF_MSB };
        case 5: return knob (1);
        case 6: return { T::dataEntry };
        case 7: return knob (117);
        case 10: return knob (P_PAN);
        case 19: return knob (P_DIRECT);
        case 14: return { T::rateBox, 43 };
        case 84: return { T::rateBox, 48 };
        case 86: return { T::rateBox, 38 };
        // Wave lists carry the picture to update after the list: 3, 4 and 5 for rows 37, 42 and
        // 47, and 6 for row 105.
        case 15: return { T::waveList, 42, 4 };
        case 85: return { T::waveList, 47, 5 };
        case 87: return { T::waveList, 37, 3 };
        case 16: return knob (46);
        case 17: return knob (45);
        case 18: return knob (44);
        case 28: return knob (5);
        case 29: return knob (27);
        case 30: return knob (30);
        case 31: return knob (33);
        case 34: return knob (35);
        case 36: return knob (109);
        case 37: return knob (110);
        case 42: return knob (51);
        case 43: return knob (50);
        case 44: return knob (49);
        case 49: return knob (25);
        case 50: return knob (23);
        case 51: return knob (22);
        case 52: return knob (19);
        case 53: return knob (20);
        case 54: return knob (103);
        case 56: return knob (100);
        case 57: return knob (101);
        case 58: return knob (102);
        case 61: return knob (28);
        case 62: return knob (31);
        case 63: return knob (34);
        case 65: return { T::glideModeList, 0 };
        case 70: return { T::waveList, 105, 6 };
        case 71: return knob (108);
        case 72: return knob (8);
        case 73: return knob (4);
        case 75: return knob (6);
        case 76: return knob (17);
        case 77: return knob (18);
        case 79: return knob (7);
        case 83: return { T::rateModes, P_TEMPO_SYNC_BITS };
        case 88: return knob (41);
        case 89: return knob (40);
        case 90: return knob (39);
        case 91: return knob (120);
        case 93: return knob (121);
        case 98: return { T::nrpnLsb };
        case 99: return { T::nrpnMsb };
        case 100: return { T::rpnLsb };
        case 101: return { T::rpnMsb };
        // Mono/poly takes no value from the message: the controller number alone, 126 or 127,
        // gives state 0 or 1.
        case 126: return { T::monoPoly, P_MONO_POLY, -1, 0 };
        case 127: return { T::monoPoly, P_MONO_POLY, -1, 1 };
        // Any other controller addresses nothing, returning kind none.
        default: return {};
    }
}

IncomingNrpnTarget incomingNrpnTarget (int n) noexcept
{
    using T = IncomingNrpnTarget;
    const auto target = [] (T::Kind kind, int p, T::FollowUp f = T::noFollowUp) {
        T t;
        t.kind = kind;
        t.parameter = p;
        t.followUp = f;
        return t;
    };
    const auto knob = [&target] (int p, T::FollowUp f = T::noFollowUp) { return target (T::knob, p, f); };
    const auto list = [&target] (int p, T::FollowUp f = T::noFollowUp) { return target (T::list, p, f); };
    const auto syncBit = [&target] (int bit) {
        auto t = target (T::syncBit, P_SYNC_KTRACK_GLIDE);
        t.bit = bit;
        return t;
    };
    const auto wave = [&target] (int p, int picture) {
        auto t = target (T::waveList, p);
        t.picture = picture;
        return t;
    };
    // Modulation slot k: source at 800 + k, destination at 768 + k.
    const auto modSlot = [&target] (T::Kind kind, int firstParameter, int slot) {
        auto t = target (kind, firstParameter + 3 * slot);
        t.slot = slot;
        return t;
    };

    // Each block of 16 NRPNs holds one number per slot. For example, NRPN 773 → slot 5 →
    // destination row P_MOD1_DEST + 15.
    if (n >= 768 && n < 784)
        return modSlot (T::modDestination, P_MOD1_DEST, n - 768);
    if (n >= 800 && n < 816)
        return modSlot (T::modSource, P_MOD1_SOURCE, n - 800);
    // Amounts arrive as knobs on rows 54 + 3k, the same rows that CC 103..118 reach.
    if (n >= 832 && n < 848)
        return knob (54 + 3 * (n - 832));

    switch (n)
    {
        case 513: return list (153, T::updateReverb);
        case 518: return knob (158, T::storeTypeValues);
        case 520: return knob (156, T::storeTypeValues);
        case 521: return knob (154, T::storeTypeValues);
        case 529: return list (160, T::updateFx3); // 530, the table's own number for 160, changes nothing
        case 531: return knob (161, T::storeTypeValues);
        case 536: return knob (164, T::storeTypeValues);
        case 538: return knob (162, T::storeTypeValues);
        case 535: return target (T::delayTime, 163, T::storeTypeValues);
        case 544: return list (122, T::updateInsert);
        case 545: return knob (143, T::storeTypeValues);
        case 546: return knob (144, T::storeTypeValues);
        case 547: return knob (145, T::storeTypeValues);
        case 548: return knob (146, T::storeTypeValues);
        case 549: return list (142);
        case 561: return knob (124);
        case 562: return knob (123);
        case 563: return knob (126);
        case 564: return knob (125);
        case 565: return knob (148);
        case 566: return knob (147);
        case 577: return knob (132, T::storeTypeValues);
        case 578: return knob (133, T::storeTypeValues);
        case 580: return knob (134, T::storeTypeValues);
        case 581: return knob (135, T::storeTypeValues);
        case 582: return knob (136, T::storeTypeValues);
        case 579: return target (T::listLowBit, 131);
        case 593: return knob (P_TREMOLO_RATE);
        case 594: return list (P_TREMOLO_WAVE, T::updateTremoloWave);
        case 595: return knob (P_TREMOLO_VOL_DEPTH);
        case 596: return knob (P_TREMOLO_PAN_DEPTH);
        case 584: return knob (137);
        case 585: return knob (138);
        case 586: return knob (139);
        case 587: return knob (140);
        case 600: return knob (150);
        case 601: return knob (151);
        case 608: return knob (167, T::storeTypeValues);
        // These bit indices match the masks in syncKTrackGlideGroups; for example, NRPN 612 has
        // mask 64 = 1 << 6.
        case 612: return syncBit (6);
        case 613: return syncBit (3);
        case 614: return syncBit (4);
        case 615: return syncBit (5);
        case 637: return syncBit (1);
        case 638: return syncBit (2);
        case 616: return knob (116);
        case 617: return knob (115);
        case 618: return target (T::unison, P_UNISON);
        case 624: return knob (166);
        // These are the table's NRPN 634..636 rows; their pictures are 0..2, separate from the
        // 3..6 used by incoming CC wave lists.
        case 634: return wave (26, 0);
        case 635: return wave (29, 1);
        case 636: return wave (32, 2);
        default: return {};
    }
}

// Adds 1 to get the item id and keeps only ids 65..80, which are values 64..79. For example, value
// 70 → 71 and value 32 → 0; slot does not affect the result.
int modulationLinkItemId (int slot, int value) noexcept
{
    juce::ignoreUnused (slot);
    const int itemId = value + 1;
    if (itemId < 65 || itemId > 80)
        return 0;
    return itemId;
}

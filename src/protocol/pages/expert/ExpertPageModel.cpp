/*
 * Holds the expert page's state and turns its changes into messages posted to the main listener.
 * That state is the key records with a kept copy of each, the range values, the touch curves and
 * the selected curve. Every message goes through post, which does nothing without a listener or
 * while postsDropped is set. Range values live here rather than in the single values callers pass
 * in, so postAll and the scanner reset read ranges from rangeValues. takeDeviceCurve reverses the
 * wire order into storage, while takeCurve stores its x order as given.
 */
#include "pages/expert/ExpertPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

namespace
{
// Start value of a single hardware value, read from hardwareblock's table.
int atStart (int index) { return hardwareblock::singleValues[(size_t) index].atStart; }

bool isRangeIndex (int index) noexcept
{
    // True for the 2 * numRanges indexes from firstRangeIndex, where lower and upper ends
    // alternate.
    return juce::isPositiveAndBelow (index - ExpertPageModel::firstRangeIndex, 2 * ExpertPageModel::numRanges);
}
} // namespace

ExpertPageModel::ExpertPageModel (juce::MessageListener* mainListener) : listener (mainListener)
{
    // The kept records start equal to the current ones, so a restore before any keep gives the
    // start record.
    keyRecords.fill (hardwareblock::keyAtStart);
    keptKeyRecords = keyRecords;
    for (size_t i = 0; i < rangeValues.size(); ++i)
        rangeValues[i] = atStart (firstRangeIndex + (int) i);
    for (int k = 0; k < numCurves; ++k)
        touchCurves[(size_t) k] = *touchcurves::defaultCurve (k);
}

int ExpertPageModel::keyOfNote (int note) noexcept
{
    // Notes map to keys counted from firstKeyNote; a note outside the keys gives -1.
    const int key = note - firstKeyNote;
    return isKey (key) ? key : -1;
}

void ExpertPageModel::post (int code, int p1, int p2, int p3) const
{
    // The message is only allocated when it will actually be posted.
    if (listener != nullptr && ! postsDropped)
        listener->postMessage (new CCustomMessage (code, p1, p2, p3));
}

void ExpertPageModel::postHardwareValue (int index, int value) const
{
    post (MSG_HARDWARE_VALUE, index, value, 0);
}

void ExpertPageModel::postKey (int key) const
{
    if (! isKey (key))
        return;
    const auto& record = keyRecord (key);
    // A key goes out as one hardware value at firstKeyIndex + key, with its record packed into two
    // words as the parameters.
    post (MSG_HARDWARE_VALUE, firstKeyIndex + key, hardwareblock::curveAndMinimum (record),
          hardwareblock::maximumAndGain (record));
}

void ExpertPageModel::keepKeyRecord (int key)
{
    if (isKey (key))
        keptKeyRecords[(size_t) key] = keyRecords[(size_t) key];
}

bool ExpertPageModel::restoreKeyRecord (int key)
{
    if (! isKey (key))
        return false;
    keyRecords[(size_t) key] = keptKeyRecords[(size_t) key];
    return true;
}

void ExpertPageModel::postAll (const SingleValues& singleValues) const
{
    postAll (singleValues, Parts {});
}

void ExpertPageModel::postAll (const SingleValues& singleValues, const Parts& parts) const
{
    if (parts.hardware)
    {
        for (int index : hardwareblock::sendOrder)
            postHardwareValue (index, isRangeIndex (index) ? getRangeValue (index) : singleValues[(size_t) index]);
        for (int key = 0; key < numKeys; ++key)
            postKey (key);
    }
    for (int number = 0; number < numCurves; ++number)
        if (parts.curves[(size_t) number])
            postCurve (number);
    // The commit ends the hardware values; a curve stands on its own, as
    // the curve area's save sends it.
    if (parts.hardware)
        post (MSG_HARDWARE_COMMIT);
}

ExpertPageModel::RangeChange ExpertPageModel::takeRange (int row, int lower, int upper)
{
    RangeChange change;
    if (! juce::isPositiveAndBelow (row, numRanges))
        return change;

    // Row r holds indexes firstRangeIndex + 2r and the one after it; row 1, for example, is
    // firstRangeIndex + 2 and + 3.
    const int lowerIndex = firstRangeIndex + 2 * row;
    for (int index : { lowerIndex, lowerIndex + 1 })
    {
        const int value = index == lowerIndex ? lower : upper;
        auto& kept = rangeValues[(size_t) (index - firstRangeIndex)];
        // Only a changed end is kept, posted and flagged, so repeating the same range posts
        // nothing.
        if (value == kept)
            continue;
        kept = value;
        postHardwareValue (index, value);
        (index == lowerIndex ? change.lower : change.upper) = true;
    }
    return change;
}

void ExpertPageModel::keepRangeValue (int index, int value)
{
    if (isRangeIndex (index))
        rangeValues[(size_t) (index - firstRangeIndex)] = value;
}

int ExpertPageModel::getRangeValue (int index) const noexcept
{
    if (isRangeIndex (index))
        return rangeValues[(size_t) (index - firstRangeIndex)];
    return 0;
}

std::pair<int, int> ExpertPageModel::takeArrivedRangeValue (int index, int value)
{
    if (! isRangeIndex (index))
        return {};

    keepRangeValue (index, value);
    // Rounds down to the even offset: offset 3 gives a lower index at offset 2.
    const int lowerIndex = index - (index - firstRangeIndex) % 2;
    const int lower = getRangeValue (lowerIndex);
    const int upper = getRangeValue (lowerIndex + 1);
    // A two-value slider cannot hold an inverted pair: its new end shows
    // alone until the other end of the pair arrives.
    return lower <= upper ? std::make_pair (lower, upper) : std::make_pair (value, value);
}

//==============================================================================
std::vector<ExpertPageModel::Setting> ExpertPageModel::resetScanner (const SingleValues& held)
{
    std::vector<Setting> settings;
    // Values already at their start are not posted. Every reset value is listed whether or not it
    // was posted.
    for (int index : { 0, 1, 2 })
    {
        if (held[(size_t) index] != atStart (index))
            postHardwareValue (index, atStart (index));
        settings.push_back ({ index, atStart (index) });
    }
    for (int row = 0; row < numRanges; ++row)
    {
        const int lowerIndex = firstRangeIndex + 2 * row;
        // Ranges go through takeRange, so a range end is posted only when it differs from
        // rangeValues, not from held.
        takeRange (row, atStart (lowerIndex), atStart (lowerIndex + 1));
        settings.push_back ({ lowerIndex, atStart (lowerIndex) });
        settings.push_back ({ lowerIndex + 1, atStart (lowerIndex + 1) });
    }
    return settings;
}

// Resets timing values 4, 6, 7 and 8 the same way. No range is touched, so the model's state stays
// as it is.
std::vector<ExpertPageModel::Setting> ExpertPageModel::resetTiming (const SingleValues& held) const
{
    std::vector<Setting> settings;
    for (int index : { 4, 6, 7, 8 })
    {
        if (held[(size_t) index] != atStart (index))
            postHardwareValue (index, atStart (index));
        settings.push_back ({ index, atStart (index) });
    }
    return settings;
}

bool ExpertPageModel::resetKey (int key)
{
    if (! isKey (key))
        return false;
    // The reset record also becomes the kept one, so a later restore returns to it.
    keyRecord (key) = hardwareblock::keyReset;
    keepKeyRecord (key);
    const auto& record = keyRecord (key);
    // Posted as MSG_KEY_RESET rather than as a hardware value.
    post (MSG_KEY_RESET, firstKeyIndex + key, hardwareblock::curveAndMinimum (record), hardwareblock::maximumAndGain (record));
    return true;
}

//==============================================================================
bool ExpertPageModel::selectCurve (int number) noexcept
{
    // Selecting the current curve again reports false, just as an out-of-range number does.
    if (! juce::isPositiveAndBelow (number, numCurves) || number == currentCurve)
        return false;
    currentCurve = number;
    return true;
}

bool ExpertPageModel::takeDeviceCurve (int number, const uint8_t* wireOrder)
{
    if (! juce::isPositiveAndBelow (number, numCurves) || wireOrder == nullptr)
        return false;

    auto& c = touchCurves[(size_t) number];
    for (int j = 0; j < curveLength; ++j)
        c[(size_t) (curveLength - 1 - j)] = (uint8_t) (wireOrder[j] & 0x7F);
    return true;
}

bool ExpertPageModel::takeCurve (int number, const std::array<int, curveLength>& xOrder)
{
    if (! juce::isPositiveAndBelow (number, numCurves))
        return false;

    auto& c = touchCurves[(size_t) number];
    // Stored in the order given, each value masked to seven bits.
    for (size_t x = 0; x < c.size(); ++x)
        c[x] = (uint8_t) (xOrder[x] & 0x7F);
    return true;
}

std::array<int, ExpertPageModel::curveLength> ExpertPageModel::curveForDevice (int number) const
{
    const auto& kept = curve (number);
    std::array<int, curveLength> values {};
    // The stored order is returned as is, each value masked to seven bits.
    for (size_t x = 0; x < values.size(); ++x)
        values[x] = kept[x] & 0x7F;
    return values;
}

bool ExpertPageModel::resetCurve (int number)
{
    const auto defaults = touchcurves::defaultCurve (number);
    // A number without a default curve returns false before touchCurves is indexed.
    if (! defaults)
        return false;
    touchCurves[(size_t) number] = *defaults;
    // Posted with usersWhole set.
    postCurve (number, true);
    return true;
}

void ExpertPageModel::smoothCurve (int number)
{
    if (juce::isPositiveAndBelow (number, numCurves))
        touchcurves::smoothTouchCurve (touchCurves[(size_t) number]);
}

void ExpertPageModel::postCurve (int number, bool usersWhole) const
{
    // Numbers outside the curves post nothing. usersWhole travels as the second parameter, 1 or 0.
    if (juce::isPositiveAndBelow (number, numCurves))
        post (MSG_SEND_TOUCH_CURVE, number, usersWhole ? 1 : 0);
}

#include "pages/expert/ExpertPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

ExpertPageModel::ExpertPageModel (juce::MessageListener* mainListener) : listener (mainListener)
{
    keyRecords.fill (hardwareblock::keyAtStart);
    for (size_t i = 0; i < rangeValues.size(); ++i)
        rangeValues[i] = hardwareblock::singleValues[(size_t) firstRangeIndex + i].atStart;
}

void ExpertPageModel::post (int code, int p1, int p2, int p3) const
{
    if (listener != nullptr)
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
    post (MSG_HARDWARE_VALUE, firstKeyIndex + key, hardwareblock::curveAndMinimum (record),
          hardwareblock::maximumAndGain (record));
}

void ExpertPageModel::postAll (const std::array<int, numSingleValues>& singleValues) const
{
    for (int index : hardwareblock::sendOrder)
    {
        const bool range = juce::isPositiveAndBelow (index - firstRangeIndex, 2 * numRanges);
        postHardwareValue (index, range ? getRangeValue (index) : singleValues[(size_t) index]);
    }
    for (int key = 0; key < numKeys; ++key)
        postKey (key);
    for (int curve = 0; curve < numCurves; ++curve)
        post (MSG_SEND_TOUCH_CURVE, curve);
    post (MSG_HARDWARE_COMMIT);
}

ExpertPageModel::RangeChange ExpertPageModel::takeRange (int row, int lower, int upper)
{
    RangeChange change;
    if (! juce::isPositiveAndBelow (row, numRanges))
        return change;

    const int lowerIndex = firstRangeIndex + 2 * row;
    for (int index : { lowerIndex, lowerIndex + 1 })
    {
        const int value = index == lowerIndex ? lower : upper;
        auto& kept = rangeValues[(size_t) (index - firstRangeIndex)];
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
    if (juce::isPositiveAndBelow (index - firstRangeIndex, 2 * numRanges))
        rangeValues[(size_t) (index - firstRangeIndex)] = value;
}

int ExpertPageModel::getRangeValue (int index) const noexcept
{
    if (juce::isPositiveAndBelow (index - firstRangeIndex, 2 * numRanges))
        return rangeValues[(size_t) (index - firstRangeIndex)];
    return 0;
}

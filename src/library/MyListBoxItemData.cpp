/*
 * Holds a category list as patch codes in row order, with a slot-name table used to paint each row
 * as its code and name. Moves, inserts and deletes all act on `items` and keep every other item in
 * order.
 */
#include "library/MyListBoxItemData.h"

#include "library/PatchCode.h"
#include "lookandfeel/Palette.h"

#include <algorithm>

int32_t MyListBoxItemData::getNumItems()
{
    return (int32_t) items.size();
}

int32_t MyListBoxItemData::getItem (int32_t index)
{
    // A row past either end reads as the placeholder rather than failing, so the list box may ask
    // for any row.
    return isItem (index) ? items[(size_t) index] : placeholderItem;
}

juce::String MyListBoxItemData::rowText (int32_t row) const
{
    if (! isItem (row))
        return {};

    const int code = items[(size_t) row];
    if (! isValidPatchCode (code))
        return {};

    // Slot index is bank * 128 + number: code 0x104 (bank 1, number 4) reads names[132].
    return patchCodeText (code) + "  " + names[(size_t) ((code >> 8) * 128 + (code & 0x7F))];
}

void MyListBoxItemData::paintContents (int32_t row, juce::Graphics& g, juce::Rectangle<int> bounds)
{
    if (! isItem (row))
        return;

    g.fillAll (palette::transparent);
    g.setColour (palette::textGrey);
    g.drawRect (bounds, 1);
    // Font height is 70% of the row but never below 16: a 20-pixel row gets 16, a 30-pixel row 21.
    g.setFont (juce::jmax (0.7f * (float) bounds.getHeight(), 16.0f));
    g.drawText (rowText (row), bounds.translated (4, 0), juce::Justification::centredLeft, true);
}

// Does not check `from`: the callers do so before calling. `position` counts in the list after the
// item has been taken out.
void MyListBoxItemData::moveTo (int32_t from, int32_t position)
{
    const int32_t code = items[(size_t) from];
    items.erase (items.begin() + from);
    if (position < 0 || position > (int32_t) items.size())
        position = (int32_t) items.size();
    items.insert (items.begin() + position, code);
}

void MyListBoxItemData::moveBefore (int32_t from, int32_t before)
{
    // Already in place when the target is the item itself or the one after it.
    if (! isItem (from) || before == from || before == from + 1)
        return;

    // Taking the item out shifts later rows up one, hence before - 1: in [a,b,c,d,e], moving b
    // before e (from 1, before 4) inserts at 3, giving [a,c,d,b,e].
    moveTo (from, before > from ? before - 1 : before);
}

void MyListBoxItemData::moveAfter (int32_t from, int32_t after)
{
    // Already in place when the target is the item itself or the one before it.
    if (! isItem (from) || after == from || after == from - 1)
        return;

    // An earlier target needs after + 1: moving d after a (from 3, after 0) gives [a,d,b,c,e]. A
    // later target keeps its index, because the removal already shifted it down by one.
    moveTo (from, after < from ? after + 1 : after);
}

void MyListBoxItemData::deleteItem (int32_t index)
{
    if (isItem (index))
        items.erase (items.begin() + index);
}

void MyListBoxItemData::addItem (int32_t code)
{
    items.push_back (code);
}

void MyListBoxItemData::insertItem (int32_t index, int32_t code)
{
    // An index outside 0..size appends rather than failing.
    if (index < 0 || index > (int32_t) items.size())
        index = (int32_t) items.size();
    items.insert (items.begin() + index, code);
}

bool MyListBoxItemData::contains (int32_t code)
{
    return std::find (items.begin(), items.end(), code) != items.end();
}

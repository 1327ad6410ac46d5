#include "widgets/CMidiEventTableList.h"
#include "lookandfeel/Palette.h"

namespace
{
const juce::Colour outText (0xe0ef7a00);
const juce::Colour selectedRow (0x80898989);

bool isTextSource (int source) noexcept
{
    return source == MONITOR_REPORT || source == MONITOR_IN_CONTINUED || source == MONITOR_OUT_CONTINUED;
}

void appendHex (juce::String& out, uint8_t b, bool upper)
{
    static const char upperDigits[] = "0123456789ABCDEF";
    static const char lowerDigits[] = "0123456789abcdef";
    const char* digits = upper ? upperDigits : lowerDigits;
    const char pair[3] = { digits[b >> 4], digits[b & 0x0F], 0 };
    out += pair;
}
} // namespace

CMidiEventTableList::CMidiEventTableList()
{
    setName ("new component");

    auto& header = table->getHeader();
    constexpr int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::draggable
                        | juce::TableHeaderComponent::appearsOnColumnMenu;
    header.addColumn (TRANS ("Id."), 1, 50, 50, 50, columnFlags);
    header.addColumn (TRANS ("Message"), 2, 876, 876, 876, columnFlags);
    header.addColumn (TRANS ("Dev."), 3, 62, 62, 62, columnFlags);
    // Every row carries time 0: the column stays hidden and off the header's
    // menu, so that it never shows a false time.
    header.addColumn (TRANS ("Time Stamp"), 4, 100, 100, 100, juce::TableHeaderComponent::draggable);

    table->setOutlineThickness (1);
    table->setHeaderHeight (20);
    table->setRowHeight (16);
    // The table paints its own white, the white the window shows around it:
    // opaque, it spares painting everything behind it on every refresh.
    table->setColour (juce::ListBox::backgroundColourId, palette::white);
    header.setColour (juce::TableHeaderComponent::textColourId, palette::textDark);
    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0x70ef7a00));
    table->getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, palette::lightBackground);
    table->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, palette::textGrey);

    // No cached image: the monitor changes with every row, so a cache would
    // be redrawn and then copied on every refresh.

    // One block for every row record, taken once; rows only add their bytes.
    events.reserve ((size_t) kMonitorCapacity);
}

CMidiEventTableList::~CMidiEventTableList()
{
    stopTimer();
}

void CMidiEventTableList::scheduleRefresh()
{
    // Also after an event that was not kept: the view follows the end.
    if (! isTimerRunning())
        startTimer (kRefreshIntervalMs);
}

void CMidiEventTableList::timerCallback()
{
    stopTimer();
    scrollToRow (count);
}

//==============================================================================
void CMidiEventTableList::addEvent (int source, const juce::MidiMessage& message)
{
    addEvent (source, message.getRawData(), message.getRawDataSize(), message.getTimeStamp());
}

void CMidiEventTableList::addEvent (int source, const uint8_t* bytes, int length, double timeStamp)
{
    if (bytes == nullptr)
        length = 0;
    storeRow (source, isTextSource (source) ? RowType::text : RowType::message, bytes, juce::jmax (0, length), timeStamp);
    scheduleRefresh();
}

void CMidiEventTableList::addReport (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    addEvent (MONITOR_REPORT, reinterpret_cast<const uint8_t*> (utf8), (int) text.getNumBytesAsUTF8());
}

void CMidiEventTableList::addSysEx (int source, const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return;

    const int continued = source == MONITOR_IN ? MONITOR_IN_CONTINUED : MONITOR_OUT_CONTINUED;
    for (int offset = 0; offset < length; offset += kSysExRowBytes)
    {
        const int n = juce::jmin (kSysExRowBytes, length - offset);
        if (offset == 0)
            storeRow (source, RowType::message, bytes, n, 0.0);
        else
            storeRow (continued, RowType::hexContinuation, bytes + offset, n, 0.0);
    }
    scheduleRefresh();
}

void CMidiEventTableList::storeRow (int source, RowType type, const uint8_t* bytes, int length, double timeStamp)
{
    if (count >= kMonitorMaxRows)
        return;

    const auto len = (size_t) length;
    if (blocks.empty() || lastBlockUsed + len > lastBlockSize)
    {
        lastBlockSize = juce::jmax (blockSize, len);
        blocks.push_back (std::make_unique<uint8_t[]> (lastBlockSize));
        if (blocks.size() == 1)
            firstBlockSize = lastBlockSize;
        lastBlockUsed = 0;
    }

    Row row;
    row.block = (uint32_t) (blocks.size() - 1);
    row.offset = (uint32_t) lastBlockUsed;
    row.length = (uint32_t) len;
    row.source = (int16_t) source;
    row.type = type;
    row.timeStamp = timeStamp;

    if (len > 0)
        std::memcpy (blocks.back().get() + lastBlockUsed, bytes, len);
    lastBlockUsed += len;

    events.push_back (row);
    ++count;
}

const uint8_t* CMidiEventTableList::rowBytes (const Row& row) const noexcept
{
    return blocks[row.block].get() + row.offset;
}

void CMidiEventTableList::clearEvents()
{
    events.clear();
    // The first block stays for the next rows: a clear comes before every
    // load and update, and taking a new block each time cost more than the
    // rows themselves.
    if (! blocks.empty())
        blocks.resize (1);
    lastBlockUsed = 0;
    lastBlockSize = blocks.empty() ? 0 : firstBlockSize;
    count = 0;

    // The refresh timer runs only for new rows: without this the emptied
    // table would keep drawing the old rows, with a scroll bar sized for
    // them, until the next row arrives.
    stopTimer();
    scrollToRow (0);
    repaint();
}

//==============================================================================
juce::String CMidiEventTableList::formatEventText (int row, bool hex) const
{
    if (row < 0 || row >= count)
        return {};

    const auto& r = events[(size_t) row];
    const auto* bytes = rowBytes (r);
    const auto n = (size_t) r.length;

    switch (r.type)
    {
        case RowType::text:
        {
            // Reports are UTF-8; anything that is not valid UTF-8 is shown
            // one character per byte.
            const auto* chars = reinterpret_cast<const char*> (bytes);
            // The row's length counts bytes, not characters.
            if (juce::CharPointer_UTF8::isValidString (chars, (int) n))
                return juce::String::fromUTF8 (chars, (int) n);

            juce::String latin;
            latin.preallocateBytes (n * 2);
            for (size_t i = 0; i < n; ++i)
                latin += juce::String::charToString ((juce::juce_wchar) bytes[i]);
            return latin;
        }

        case RowType::hexContinuation:
        {
            juce::String out;
            out.preallocateBytes (n * 3 + 1);
            for (size_t i = 0; i < n; ++i)
            {
                out += " ";
                appendHex (out, bytes[i], false);
            }
            return out;
        }

        case RowType::message:
        default:
        {
            juce::String out;
            out.preallocateBytes (n * 4 + 1);
            for (size_t i = 0; i < n; ++i)
            {
                if (i > 0)
                    out += " ";
                if (hex)
                    appendHex (out, bytes[i], true);
                else
                    out += juce::String ((int) bytes[i]);
            }
            return out;
        }
    }
}

int CMidiEventTableList::getEventSource (int row) const
{
    return (row >= 0 && row < count) ? events[(size_t) row].source : -1;
}

juce::String CMidiEventTableList::sourceText (int source)
{
    switch (source)
    {
        case MONITOR_IN: return "In";
        case MONITOR_OUT: return "Out";
        case MONITOR_REPORT: return "Msg";
        default: return " ";
    }
}

//==============================================================================
void CMidiEventTableList::paintRowBackground (juce::Graphics& g, int, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (selectedRow);
}

const juce::Font& CMidiEventTableList::rowFont()
{
    const float height = 0.9f * (float) table->getRowHeight();
    if (cellFontHeight != height)
    {
        cellFont = juce::Font ("PT Mono", height, juce::Font::plain);
        cellFontHeight = height;
    }
    return cellFont;
}

void CMidiEventTableList::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                     bool rowIsSelected)
{
    if (rowNumber < 0 || rowNumber >= count)
        return;

    // Cells are drawn over the table's own background and the row's.
    auto background = palette::white.getPixelARGB();
    if (rowIsSelected)
        background.blend (selectedRow.getPixelARGB());

    auto& header = table->getHeader();
    const int columnX = header.getColumnPosition (header.getIndexOfColumnId (columnId, true)).getX();
    const int source = events[(size_t) rowNumber].source;

    auto draw = [&] (const juce::String& text, int textWidth, juce::Justification justification, juce::Colour colour) {
        textPainter.drawFittedText (g, text, { 2, 0, textWidth, height }, justification, 3, 0.8f, rowFont(), colour,
                                    background, columnX);
    };

    switch (columnId)
    {
        case 1:
            draw (juce::String (rowNumber + 1), width - 10, juce::Justification::horizontallyCentred, palette::textGrey);
            break;
        case 2:
            draw (formatEventText (rowNumber, hexDisplay), width - 4, juce::Justification (0),
                  (source == MONITOR_IN || source == MONITOR_IN_CONTINUED) ? palette::textDarkest : outText);
            break;
        case 3:
            draw (sourceText (source), width - 10, juce::Justification::centredLeft, palette::textGrey);
            break;
        case 4:
            draw (juce::String (events[(size_t) rowNumber].timeStamp, 3), width - 4, juce::Justification (0), palette::textGrey);
            break;
        default:
            break;
    }
}

#include "widgets/CMidiEventTableList.h"

#include <gtest/gtest.h>



namespace
{
juce::MidiMessage raw (std::initializer_list<uint8_t> bytes)
{
    const std::vector<uint8_t> v (bytes);
    return juce::MidiMessage (v.data(), (int) v.size(), 0.0);
}

std::vector<uint8_t> sysexOfLength (int length)
{
    std::vector<uint8_t> m { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };
    while ((int) m.size() < length - 1)
        m.push_back ((uint8_t) (m.size() & 0x7F));
    m.push_back (0xF7);
    return m;
}

class MidiMonitor : public ::testing::Test
{
protected:
    CMidiEventTableList monitor;

    void SetUp() override { monitor.setBounds (0, 712, 1025, 184); }

    /** The colour of the pixel of a cell that differs most from the
        table's white, to tell text colours apart; white if nothing is drawn. */
    juce::Colour cellInk (int row, int column)
    {
        juce::Image image (juce::Image::ARGB, 300, 16, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            monitor.paintCell (g, row, column, 300, 16, false);
        }
        juce::Colour ink = juce::Colours::white;
        int bestDistance = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (const int d = 3 * 255 - c.getRed() - c.getGreen() - c.getBlue(); d > bestDistance)
                {
                    bestDistance = d;
                    ink = c;
                }
            }
        return ink;
    }
};

TEST_F (MidiMonitor, RowsReadAsTheyAreShownAndExported)
{
    struct Case
    {
        const char* name;
        int source;
        juce::MidiMessage message;
        const char* text;
        const char* dev;
    };
    const Case cases[] = {
        { "control change sent on channel 3", MONITOR_OUT, raw ({ 0xB2, 0x07, 0x64 }), "B2 07 64", "Out" },
        { "note received", MONITOR_IN, raw ({ 0x90, 0x3C, 0x40 }), "90 3C 40", "In" },
        { "parameter change", MONITOR_OUT, raw ({ 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x09, 0x00, 0x1E, 0x00, 0x40, 0x00, 0xF7 }),
          "F0 00 20 54 21 00 02 09 00 1E 00 40 00 F7", "Out" },
        { "report", MONITOR_REPORT, juce::MidiMessage ("Load all start ...", 18, 0.0), "Load all start ...", "Msg" },
        { "report with a percent sign", MONITOR_REPORT, juce::MidiMessage ("C:/100%/x.syx", 13, 0.0), "C:/100%/x.syx", "Msg" },
    };

    for (const auto& c : cases)
        monitor.addEvent (c.source, c.message);

    ASSERT_EQ (monitor.getNumRows(), (int) std::size (cases));
    for (int row = 0; row < (int) std::size (cases); ++row)
    {
        EXPECT_EQ (monitor.formatEventText (row, true), cases[row].text) << cases[row].name;
        EXPECT_EQ (CMidiEventTableList::sourceText (monitor.getEventSource (row)), cases[row].dev) << cases[row].name;
    }
    EXPECT_EQ (monitor.formatEventText (std::size (cases), true), "");
    EXPECT_EQ (monitor.formatEventText (-1, true), "");
    EXPECT_EQ (CMidiEventTableList::sourceText (MONITOR_IN_CONTINUED), " ");
    EXPECT_EQ (CMidiEventTableList::sourceText (MONITOR_OUT_CONTINUED), " ");
}

TEST_F (MidiMonitor, ShortReportsNeedNoMidiMessage)
{
    monitor.addReport ("OK");
    monitor.addReport ({});
    ASSERT_EQ (monitor.getNumRows(), 2);
    EXPECT_EQ (monitor.formatEventText (0, true), "OK");
    EXPECT_EQ (monitor.formatEventText (1, true), "");
    EXPECT_EQ (monitor.getEventSource (0), MONITOR_REPORT);
}

TEST_F (MidiMonitor, NonAsciiReportsAreDecodedAsUtf8)
{
    const auto path = juce::String (juce::CharPointer_UTF8 ("Saved to /home/Ren\xc3\xa9/Cr\xc3\xa8me.syx"));
    monitor.addReport (path);
    monitor.addReport ("Next row"); // stored right after it: a row ends at its own last byte
    EXPECT_EQ (monitor.formatEventText (0, true), path);
    EXPECT_EQ (monitor.formatEventText (1, true), "Next row");

    // Bytes that are not UTF-8 still show, one character each.
    const uint8_t latin[] = { 'C', 'a', 'f', 0xE9 };
    monitor.addEvent (MONITOR_REPORT, latin, 4);
    EXPECT_EQ (monitor.formatEventText (2, true), juce::String ("Caf") + juce::String::charToString ((juce::juce_wchar) 0xE9));
}

TEST_F (MidiMonitor, SystemExclusiveIsListedInRowsOf32Bytes)
{
    struct Case
    {
        int length;
        std::vector<int> rowBytes;
    };
    const Case cases[] = { { 8, { 8 } }, { 32, { 32 } }, { 33, { 32, 1 } }, { 70, { 32, 32, 6 } }, { 200, { 32, 32, 32, 32, 32, 32, 8 } } };

    for (const auto& c : cases)
    {
        monitor.clearEvents();
        const auto bytes = sysexOfLength (c.length);
        monitor.addSysEx (MONITOR_OUT, bytes.data(), (int) bytes.size());

        ASSERT_EQ (monitor.getNumRows(), (int) c.rowBytes.size()) << c.length;
        int offset = 0;
        for (int row = 0; row < (int) c.rowBytes.size(); ++row)
        {
            juce::String expected;
            for (int i = 0; i < c.rowBytes[(size_t) row]; ++i)
                expected += row == 0 ? juce::String::formatted (i == 0 ? "%02X" : " %02X", bytes[(size_t) (offset + i)])
                                     : juce::String::formatted (" %02x", bytes[(size_t) (offset + i)]);
            offset += c.rowBytes[(size_t) row];
            EXPECT_EQ (monitor.formatEventText (row, true), expected) << c.length << " row " << row;
            EXPECT_EQ (monitor.getEventSource (row), row == 0 ? MONITOR_OUT : MONITOR_OUT_CONTINUED);
        }
    }

    // The 33rd byte alone: a blank and f7 in lower case.
    monitor.clearEvents();
    const auto m33 = sysexOfLength (33);
    monitor.addSysEx (MONITOR_IN, m33.data(), 33);
    EXPECT_EQ (monitor.formatEventText (1, true), " f7");
    EXPECT_EQ (monitor.getEventSource (0), MONITOR_IN);
    EXPECT_EQ (monitor.getEventSource (1), MONITOR_IN_CONTINUED);

    // An empty message lists nothing.
    monitor.addSysEx (MONITOR_OUT, m33.data(), 0);
    EXPECT_EQ (monitor.getNumRows(), 2);
}

TEST_F (MidiMonitor, StoreHoldsAtMost299999RowsAndClearStartsAgain)
{
    const uint8_t cc[] = { 0xB0, 0x07, 0x64 };
    for (int i = 0; i < CMidiEventTableList::kMonitorMaxRows; ++i)
        monitor.addEvent (MONITOR_OUT, cc, 3);

    ASSERT_EQ (monitor.getNumRows(), 299999);
    monitor.addReport ("Load all start ...");
    EXPECT_EQ (monitor.getNumRows(), 299999);
    EXPECT_EQ (monitor.formatEventText (299998, true), "B0 07 64");
    EXPECT_EQ (monitor.formatEventText (299999, true), "");

    // The view follows the end even when the row was not kept.
    ASSERT_TRUE (monitor.isRefreshPending());
    monitor.timerCallback();
    auto& view = *monitor.getTable().getViewport();
    EXPECT_EQ (view.getViewPositionY() + view.getViewHeight(), 299999 * 16);

    monitor.clearEvents();
    monitor.getTable().updateContent();
    EXPECT_EQ (monitor.getNumRows(), 0);
    monitor.addReport ("after clear");
    EXPECT_EQ (monitor.getNumRows(), 1);
    EXPECT_EQ (monitor.formatEventText (0, true), "after clear");
}

TEST_F (MidiMonitor, RowsAfterAClearReadAsTheyWereAdded)
{
    // Rows of many sizes, one longer than a whole block of the store among
    // them, added again after each clear: the store keeps its first block
    // across a clear, and the rows still read as they were added.
    const auto rowText = [] (int round, int i) {
        return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('a' + (round + i) % 26)),
                                             (i * 997 + round * 131) % 3000 + 1);
    };
    const juce::String longRow = juce::String::repeatedString ("L", 70000 + 1);
    const struct
    {
        bool longFirst;
        int rows;
    } rounds[] = { { false, 100 }, { true, 40 }, { false, 3 }, { false, 0 }, { true, 1 }, { false, 100 } };

    int round = 0;
    for (const auto& r : rounds)
    {
        monitor.clearEvents();
        std::vector<juce::String> added;
        if (r.longFirst)
            added.push_back (longRow);
        for (int i = 0; i < r.rows; ++i)
            added.push_back (rowText (round, i));
        for (const auto& text : added)
            monitor.addReport (text);

        ASSERT_EQ (monitor.getNumRows(), (int) added.size()) << "round " << round;
        for (int row = 0; row < (int) added.size(); ++row)
            ASSERT_EQ (monitor.formatEventText (row, true), added[(size_t) row]) << "round " << round << " row " << row;
        ++round;
    }
}

TEST_F (MidiMonitor, ColumnsAndTableSettings)
{
    auto& header = monitor.getTable().getHeader();
    ASSERT_EQ (header.getNumColumns (false), 4);
    EXPECT_EQ (header.getNumColumns (true), 3); // "Time Stamp" hidden

    struct Col { int id; const char* title; int width; };
    const Col cols[] = { { 1, "Id.", 50 }, { 2, "Message", 876 }, { 3, "Dev.", 62 }, { 4, "Time Stamp", 100 } };
    for (const auto& c : cols)
    {
        EXPECT_EQ (header.getColumnName (c.id), c.title);
        EXPECT_EQ (header.getColumnWidth (c.id), c.width);
        // Fixed widths: a resize request keeps them.
        header.setColumnWidth (c.id, 700);
        EXPECT_EQ (header.getColumnWidth (c.id), c.width);
    }
    EXPECT_FALSE (header.isColumnVisible (4));
    EXPECT_EQ (monitor.getTable().getRowHeight(), 16);
    EXPECT_EQ (monitor.getTable().getHeaderHeight(), 20);
    EXPECT_EQ (monitor.getName(), "new component");
    // It changes with every row: no cached image to redraw and copy each time.
    EXPECT_EQ (monitor.getCachedComponentImage(), nullptr);
}

TEST_F (MidiMonitor, TheHeaderMenuOffersOnlyTheShownColumns)
{
    // Every row carries time 0: a "Time Stamp" column shown from the menu
    // would read a false 0.000 on each.
    auto& header = monitor.getTable().getHeader();
    juce::PopupMenu menu;
    header.addMenuItems (menu, 2);

    // The menu's other items (the table's auto-size commands) name no column.
    juce::StringArray offered;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (header.getIndexOfColumnId (it.getItem().itemID, false) >= 0)
            offered.add (it.getItem().text);
    EXPECT_EQ (offered.joinIntoString ("|"), "Id.|Message|Dev.");
    EXPECT_FALSE (header.isColumnVisible (4));
}

TEST_F (MidiMonitor, RowsAreStoredAtOnceAndTheViewCatchesUpOnTheRefreshTimer)
{
    auto& table = monitor.getTable();
    auto& view = *table.getViewport();
    const auto sysex = sysexOfLength (200); // seven rows
    auto rowsInView = [&] { return view.getViewedComponent()->getHeight() / table.getRowHeight(); };
    auto bottomRow = [&] { return (view.getViewPositionY() + view.getViewHeight()) / table.getRowHeight(); };

    for (int i = 0; i < 300; ++i)
        monitor.addSysEx (MONITOR_IN, sysex.data(), (int) sysex.size());
    monitor.addReport ("last");

    // The store, the row count and the export see every row at once; the
    // table has not been laid out again for any of them yet.
    ASSERT_EQ (monitor.getNumRows(), 2101);
    EXPECT_EQ (monitor.formatEventText (2100, true), "last");
    EXPECT_EQ (table.getNumRows(), 2101);
    EXPECT_LT (rowsInView(), 2101);
    EXPECT_EQ (view.getViewPositionY(), 0);
    ASSERT_TRUE (monitor.isRefreshPending());

    // One refresh brings them all in, the last row fully visible at the
    // bottom, and the timer stops until the next row.
    monitor.timerCallback();
    EXPECT_EQ (rowsInView(), 2101);
    EXPECT_EQ (bottomRow(), 2101);
    EXPECT_FALSE (monitor.isRefreshPending());

    monitor.addReport ("one more");
    EXPECT_TRUE (monitor.isRefreshPending());
    EXPECT_EQ (bottomRow(), 2101);
    monitor.timerCallback();
    EXPECT_EQ (bottomRow(), 2102);

    // After clearing, the next refresh starts again from the top.
    monitor.clearEvents();
    monitor.addReport ("after clear");
    monitor.timerCallback();
    EXPECT_LE (rowsInView() * table.getRowHeight(), view.getViewHeight());
    EXPECT_EQ (view.getViewPositionY(), 0);
    EXPECT_EQ (monitor.formatEventText (0, true), "after clear");
}

TEST_F (MidiMonitor, MessageTextIsDarkForReceivedRowsAndOrangeOtherwise)
{
    monitor.addEvent (MONITOR_IN, raw ({ 0x90, 0x3C, 0x40 }));
    monitor.addEvent (MONITOR_OUT, raw ({ 0xB2, 0x07, 0x64 }));
    monitor.addReport ("Load all start ...");

    const auto in = cellInk (0, 2);
    const auto out = cellInk (1, 2);
    const auto report = cellInk (2, 2);
    EXPECT_LT (in.getRed(), 0x40);
    EXPECT_GT (out.getRed(), 0xC0);
    EXPECT_LT (out.getBlue(), 0x40);
    EXPECT_GT (report.getRed(), 0xC0);

    // Row numbers count from 1; rows past the end draw nothing.
    EXPECT_NE (cellInk (0, 1), juce::Colours::white);
    EXPECT_EQ (cellInk (3, 2), juce::Colours::white);
}

TEST_F (MidiMonitor, RowsShowTheirBackgroundAroundAndBetweenTheirGlyphs)
{
    // The table paints its own white; a selected row lays its grey over it.
    const auto sysex = sysexOfLength (100); // rows 0 to 3
    monitor.addSysEx (MONITOR_IN, sysex.data(), (int) sysex.size());
    monitor.addReport ("Load init patch OK.");
    monitor.timerCallback();
    auto& table = monitor.getTable();
    table.selectRow (1); // a full row of 32 bytes
    EXPECT_TRUE (table.isOpaque());

    const auto picture = monitor.createComponentSnapshot (monitor.getLocalBounds());
    auto selectedPixel = juce::Colours::white.getPixelARGB();
    selectedPixel.blend (juce::Colour (0x80898989).getPixelARGB());
    const auto white = juce::Colours::white.getARGB();
    const auto grey = juce::Colour (selectedPixel.getUnpremultiplied().getInARGBMaskOrder()).getARGB();

    // How many pixels of a row (all its cells) have the colour.
    auto pixelsOfRow = [&] (int row, juce::uint32 colour) {
        int n = 0;
        const int top = 2 + 1 + table.getHeaderHeight() + row * table.getRowHeight();
        for (int y = top; y < top + table.getRowHeight(); ++y)
            for (int x = 2 + 1; x < 2 + 1 + 50 + 876 + 62; ++x)
                n += picture.getPixelAt (x, y).getARGB() == colour ? 1 : 0;
        return n;
    };
    const int rowPixels = table.getRowHeight() * (50 + 876 + 62);
    for (int row : { 0, 2, 4, 5 })
        EXPECT_GT (pixelsOfRow (row, white), rowPixels / 2) << row;
    // Text over the grey never comes out white, neither around the glyphs
    // nor between them.
    EXPECT_GT (pixelsOfRow (1, grey), rowPixels / 2);
    EXPECT_EQ (pixelsOfRow (1, white), 0);
}

//==============================================================================
TEST (JuceTableList, PlacesTheTableInsideATwoPixelMargin)
{
    CMidiEventTableList list;
    list.setBounds (0, 0, 100, 50);
    EXPECT_EQ (list.getTable().getBounds(), juce::Rectangle<int> (2, 2, 96, 46));
}

TEST (JuceTableList, ScrollToRowShowsTheFirstOrTheLastRow)
{
    CMidiEventTableList list;
    list.setBounds (0, 0, 400, 120);
    for (int i = 0; i < 50; ++i)
        list.addReport (juce::String (i));

    auto& view = *list.getTable().getViewport();
    list.scrollToRow (0);
    EXPECT_EQ (view.getViewPositionY(), 0);

    // One past the last row: the last row sits fully visible at the bottom.
    list.scrollToRow (list.getNumRows());
    EXPECT_EQ (view.getViewPositionY() + view.getViewHeight(), 50 * 16);

    list.scrollToRow (0);
    EXPECT_EQ (view.getViewPositionY(), 0);
}

TEST (JuceTableList, RowsMoveOnlyWhileTheirHolderIsHidden)
{
    // A row component that moves while showing costs a round trip to the X
    // server; the refresh hides their holder while it moves them.
    struct MoveWatcher : juce::ComponentListener
    {
        int moves = 0, movesWhileShown = 0;
        void componentMovedOrResized (juce::Component& row, bool, bool) override
        {
            ++moves;
            if (row.getParentComponent()->isVisible())
                ++movesWhileShown;
        }
    };

    CMidiEventTableList list;
    list.setBounds (0, 0, 400, 120);
    for (int i = 0; i < 20; ++i)
        list.addReport (juce::String (i));
    list.timerCallback();

    auto& holder = *list.getTable().getViewport()->getViewedComponent();
    MoveWatcher watcher;
    for (auto* row : holder.getChildren())
        row->addComponentListener (&watcher);

    for (int i = 0; i < 200; ++i)
        list.addReport (juce::String (i));
    list.timerCallback();

    for (auto* row : holder.getChildren())
        row->removeComponentListener (&watcher);
    EXPECT_GT (watcher.moves, 0);
    EXPECT_EQ (watcher.movesWhileShown, 0);
    EXPECT_TRUE (holder.isVisible());
    auto& view = *list.getTable().getViewport();
    EXPECT_EQ (view.getViewPositionY() + view.getViewHeight(), 220 * 16);
}

TEST (JuceTableList, EditingStaysOff)
{
    CMidiEventTableList list;
    list.setBounds (0, 0, 400, 120);
    list.addReport ("a");
    list.addReport ("b");

    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         &list, &list, juce::Time(), {}, juce::Time(), 2, false);
    list.timerCallback();
    list.getTable().selectRow (1);
    list.cellDoubleClicked (1, 2, event);
    list.returnKeyPressed (1);
    list.deleteKeyPressed (1);
    list.backgroundClicked (event);

    EXPECT_FALSE (list.commitEdit());
    EXPECT_EQ (list.getNumRows(), 2);
    EXPECT_EQ (list.getTable().getSelectedRow(), 1);
    for (auto* child : list.getChildren())
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
        {
            EXPECT_FALSE (child->isVisible());
        }
}
} // namespace

TEST (JuceTableList, TheOutlineIsDrawnWhereverAPaintReachesIt)
{
    CMidiEventTableList list;
    list.setBounds (0, 0, 300, 120);
    auto& table = list.getTable();
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::blue);
    const auto blue = juce::Colours::blue.getARGB();
    const auto red = juce::Colours::red.getARGB();
    const int w = table.getWidth(), h = table.getHeight();

    // Paints the table within clip over red; which of its four edges, and
    // one pixel just inside it, come out blue.
    auto paintWithin = [&] (juce::Rectangle<int> clip) {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::red);
        g.reduceClipRegion (clip);
        table.paintEntireComponent (g, false);
        return std::vector<bool> { image.getPixelAt (0, h / 2).getARGB() == blue, image.getPixelAt (w - 1, h / 2).getARGB() == blue,
                                   image.getPixelAt (w / 2, 0).getARGB() == blue, image.getPixelAt (w / 2, h - 1).getARGB() == blue,
                                   image.getPixelAt (w - 2, h / 2).getARGB() == red };
    };
    EXPECT_EQ (paintWithin ({ 0, 0, w, h }), (std::vector<bool> { true, true, true, true, false }));
    // A paint of the rows, inside the outline, leaves it alone; one that
    // reaches an edge draws the outline there.
    EXPECT_EQ (paintWithin ({ 1, 30, w - 2, h - 31 }), (std::vector<bool> { false, false, false, false, false }));
    EXPECT_EQ (paintWithin ({ w / 2, 30, w / 2, h - 31 }), (std::vector<bool> { false, true, false, false, false }));
    EXPECT_EQ (paintWithin ({ 1, 30, w - 2, h - 30 }), (std::vector<bool> { false, false, false, true, false }));
}

TEST (JuceTableList, ARefreshSendsNoFakeMouseMoveAndLeavesTheRowsClickable)
{
    // Hiding or showing a component that takes clicks makes JUCE ask the X
    // server where the mouse is; the holder takes none while the refresh
    // hides and shows it, and takes them again afterwards.
    struct VisibilityWatcher : juce::ComponentListener
    {
        int changes = 0, changesWhileClickable = 0;
        void componentVisibilityChanged (juce::Component& holder) override
        {
            ++changes;
            bool clicks = false, childClicks = false;
            holder.getInterceptsMouseClicks (clicks, childClicks);
            if (clicks || childClicks)
                ++changesWhileClickable;
        }
    };

    CMidiEventTableList list;
    list.setBounds (0, 0, 400, 120);
    list.addReport ("first");
    list.timerCallback();

    auto& holder = *list.getTable().getViewport()->getViewedComponent();
    bool clicksBefore = false, childClicksBefore = false;
    holder.getInterceptsMouseClicks (clicksBefore, childClicksBefore);
    VisibilityWatcher watcher;
    holder.addComponentListener (&watcher);
    for (int i = 0; i < 50; ++i)
        list.addReport (juce::String (i));
    list.timerCallback();
    holder.removeComponentListener (&watcher);

    EXPECT_EQ (watcher.changes, 2);
    EXPECT_EQ (watcher.changesWhileClickable, 0);
    bool clicks = false, childClicks = false;
    holder.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_EQ (clicks, clicksBefore);
    EXPECT_EQ (childClicks, childClicksBefore);
    EXPECT_TRUE (clicks); // the rows take clicks again
}

#pragma once

#include "widgets/CJuceTableList.h"
#include "widgets/MonitorTextPainter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

/** Sources of MIDI monitor rows. */
enum MonitorSource
{
    MONITOR_IN = 0,
    MONITOR_OUT = 1,
    MONITOR_REPORT = 128,
    MONITOR_IN_CONTINUED = 129,
    MONITOR_OUT_CONTINUED = 130,
};

/** The MIDI monitor: every message sent or received and every report of the
    editor, one row each, at most kMonitorMaxRows rows until cleared.

    A row keeps only its bytes (in large shared blocks, so adding a row
    allocates nothing most of the time) and a small record; its text is made
    when the row is painted or exported. Every row is stored at once, so the
    row count, "Clear" and the export always see all of them. The table is
    refreshed and scrolled to the newest row at most once per
    kRefreshIntervalMs, however many rows arrive: a refresh re-lays out the
    visible rows, and on X11 each moved row costs a synchronous round trip
    to the server, too much to pay for every row of a load. */
class CMidiEventTableList : public CJuceTableList,
                            private juce::Timer
{
public:
    static constexpr int kMonitorCapacity = 300000;
    static constexpr int kMonitorMaxRows = kMonitorCapacity - 1;
    static constexpr int kSysExRowBytes = 32;
    /** The newest row is in view at most this long after it was added. */
    static constexpr int kRefreshIntervalMs = 33;

    CMidiEventTableList();
    ~CMidiEventTableList() override;

    /** Adds a row. For MONITOR_REPORT and the two continuation sources the
        message's bytes are UTF-8 text; otherwise they are the MIDI message. */
    void addEvent (int source, const juce::MidiMessage& message);

    /** The same from raw bytes (no juce::MidiMessage needed for text or for
        parts of a long message). */
    void addEvent (int source, const uint8_t* bytes, int length, double timeStamp = 0.0);

    /** A report of the editor (MONITOR_REPORT). */
    void addReport (const juce::String& text);

    /** A whole System Exclusive message in rows of 32 bytes: the first as a
        message row of source (MONITOR_IN or MONITOR_OUT), each further group
        as a continuation row that reads " %02x" per byte. Nothing for an
        empty message. */
    void addSysEx (int source, const uint8_t* bytes, int length);

    /** Drops every row and refreshes the table at once, scrolled to the top. */
    void clearEvents();

    /** The "Message" text of a row, as shown and as exported; empty for a
        row that does not exist. hex false shows message bytes in decimal. */
    juce::String formatEventText (int row, bool hex) const;

    /** The row's source, or -1 for a row that does not exist. */
    int getEventSource (int row) const;

    int getNumRows() override { return count; }

    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

    /** Refreshes the table from the store and scrolls to the row after the
        last (scrollToRow with the row count). Runs when the refresh timer
        fires; public so that tests can fire it. */
    void timerCallback() override;

    /** Rows were added since the last refresh, which the timer will bring in. */
    bool isRefreshPending() const noexcept { return isTimerRunning(); }

    /** The "Dev." text of a source. */
    static juce::String sourceText (int source);

private:
    enum class RowType : uint8_t
    {
        message,        // MIDI bytes, shown as upper-case hexadecimal
        hexContinuation, // bytes of a long message, shown " %02x" each
        text            // UTF-8 text
    };

    struct Row
    {
        uint32_t block = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
        int16_t source = 0;
        RowType type = RowType::message;
        double timeStamp = 0.0;
    };

    void scheduleRefresh();
    const juce::Font& rowFont();
    void storeRow (int source, RowType type, const uint8_t* bytes, int length, double timeStamp);
    const uint8_t* rowBytes (const Row&) const noexcept;

    static constexpr size_t blockSize = 64 * 1024;

    std::vector<Row> events;
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    size_t lastBlockUsed = 0;
    size_t lastBlockSize = 0;
    size_t firstBlockSize = 0;
    int count = 0;
    bool hexDisplay = true;

    // Made once rather than per cell: a new font is looked up again by name
    // and compared by name wherever glyphs and layouts are cached.
    juce::Font cellFont;
    float cellFontHeight = 0.0f;
    MonitorTextPainter textPainter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMidiEventTableList)
};

/*
 * Tests the reading of a text bank, which holds one value per line, from single fields up to a
 * whole bank. numberValue and checkNumberText parse binary, decimal and hexadecimal forms.
 * TextLineSplitter breaks a line into fields. readTextBank turns a stream of lines into values,
 * and tidyTextBank fixes each slot's numbers and name. valuesOf wraps a string in a FILE stream
 * through streamOf, reads it and closes the stream.
 */
#include "library/TextBankReader.h"

#include "support/TextBankFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace tolvek::test;

std::vector<int32_t> valuesOf (const std::string& text)
{
    auto* stream = streamOf (text);
    auto values = textbank::readTextBank (stream);
    std::fclose (stream);
    return values;
}

TEST (TextBankNumbers, FormsAndValues)
{
    struct Case { const char* field; int value; };
    // Binary takes a B suffix, decimal no suffix or D, and hexadecimal a 0X prefix, an H suffix or
    // both, with letters in either case. Results are taken modulo 128, and -1 means not a number,
    // so 0FFH is 255, giving 127, and 200 gives 72.
    const Case cases[] = {
        { "1010B", 10 }, { "1010b", 10 }, { "100", 100 }, { "100D", 100 },
        { "0x7F", 127 }, { "7FH", 127 }, { "0X7FH", 127 }, { "7fh", 127 },
        { "1B", 1 },     // binary before hexadecimal
        { "0X", 0 },     // the prefix alone
        { "0FFH", 127 }, // 255 modulo 128
        { "200", 72 },   { "0", 0 },
        { "FFH", -1 },   // hexadecimal must begin with a digit
        { "12B", -1 },   { "-5", -1 },  { "+5", -1 }, { "5 ", -1 }, { "", -1 },
        { "B", -1 },     { "D", -1 },   { "7F", -1 }, { "1.5", -1 }, { "0XG", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textbank::numberValue (juce::String (c.field).toWideCharPointer()), c.value) << c.field;
}

TEST (TextBankNumbers, LongNumbersKeepTheirLowSevenBitsWithoutOverflow)
{
    // 10^7 is a multiple of 128, so 600 nines are -1 and a one with 599
    // zeros is 0 modulo 128; a 64-bit accumulator would have overflowed.
    EXPECT_EQ (textbank::numberValue (std::wstring (600, L'9')), 127);
    EXPECT_EQ (textbank::numberValue (L"1" + std::wstring (599, L'0')), 0);
    // Binary and hexadecimal work the same way: 2^600 - 1 and 16^600 - 1 are both -1 modulo 128.
    EXPECT_EQ (textbank::numberValue (std::wstring (600, L'1') + L"B"), 127);
    EXPECT_EQ (textbank::numberValue (L"0X" + std::wstring (600, L'F')), 127);
}

TEST (CheckNumberText, FalseOnSuccessWithTheBareDigits)
{
    struct Case { int radix; const wchar_t* text; const wchar_t* digits; };
    // On success the prefix and suffix are stripped and hexadecimal digits come out upper-case. A
    // leading zero stays unless it is part of a 0X prefix.
    const Case cases[] = {
        { 2, L"1010b", L"1010" }, { 10, L"100d", L"100" }, { 10, L"42", L"42" },
        { 16, L"0x7fh", L"7F" }, { 16, L"0ffH", L"0FF" }, { 16, L"0X", L"" },
    };
    for (const auto& c : cases)
    {
        wchar_t out[32];
        // Filling the buffer with # shows whether the written digits are terminated.
        std::fill (std::begin (out), std::end (out), L'#');
        EXPECT_FALSE (checkNumberText (c.radix, c.text, out)) << c.radix << " " << c.text;
        EXPECT_EQ (std::wstring (out), std::wstring (c.digits)) << c.radix << " " << c.text;
    }
}

TEST (CheckNumberText, TrueOnFailureLeavingTheBufferAlone)
{
    struct Case { int radix; const wchar_t* text; };
    // Binary needs its B, decimal refuses a B, and hexadecimal needs a marker and a leading digit.
    // Radixes 8 and 0 and a null text also fail.
    const Case cases[] = {
        { 2, L"102B" }, { 2, L"1010" }, { 10, L"12B" }, { 10, L"" }, { 16, L"7F" },
        { 16, L"FFH" }, { 8, L"17" }, { 0, L"1" }, { 16, L"0x7G" },
    };
    for (const auto& c : cases)
    {
        wchar_t out[8] = { L'#', L'#', L'\0' };
        EXPECT_TRUE (checkNumberText (c.radix, c.text, out)) << c.radix << " " << c.text;
        EXPECT_EQ (std::wstring (out), L"##");
    }
    EXPECT_TRUE (checkNumberText (10, nullptr, nullptr));
}

TEST (TextLineSplitter, FieldsOfALine)
{
    struct Case { const char* line; std::vector<std::wstring> fields; };
    // Blanks, tabs, commas and line ends all separate fields, and runs of them give no empty
    // fields. A semicolon starts a comment. A quoted field keeps blanks and commas and ends at its
    // closing quote or at the line end, and a pair of quotes with nothing between them is one
    // empty field.
    const Case cases[] = {
        { "  0x20 , rest\n", { L"0x20", L"rest" } },
        { "a,,b\t\tc  d\r\n", { L"a", L"b", L"c", L"d" } },
        { ";x 1 2\n", {} },
        { "12;comment, 3\n", { L"12" } },
        { "\"a b, c\" d\n", { L"a b, c", L"d" } },
        { "\"12\"rest\n", { L"12", L"rest" } },
        { "\"open to the end\n", { L"open to the end" } },
        { "\"\"\n", { L"" } },
        { "ab\"cd 1\n", {} },       // a quote inside a field drops the line
        { " \t,\r\n", {} },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        TextLineSplitter splitter;
        // The return value is the number of fields.
        EXPECT_EQ (splitTextLine (splitter, c.line), (int) c.fields.size()) << c.line;
        EXPECT_EQ (splitter.fields, c.fields) << c.line;
    }
}

TEST (TextLineSplitter, FreeTextLinesEmptiesEverything)
{
    TextLineSplitter splitter;
    ASSERT_EQ (splitTextLine (splitter, "1, 2, 3\n"), 3);
    freeTextLines (splitter);
    EXPECT_TRUE (splitter.fields.empty());
    EXPECT_TRUE (splitter.line.empty());
    // A null line gives no fields.
    EXPECT_EQ (splitTextLine (splitter, nullptr), 0);
}

TEST (TextBankReader, WhatEachLineContributes)
{
    struct Case { const char* name; std::string text; std::vector<int32_t> values; };
    // Each line adds at most one value: its first field's number, or the last value again when no
    // number is found (0 before any). Comment, blank and dropped lines add nothing. The bank and
    // patch keys are found even in a comment and give the current slot's bank or patch. After the
    // name's last key the next patch begins, so SavePatch then gives 1.
    const Case cases[] = {
        { "a number after blanks", "  0x20 , rest\n", { 32 } },
        { "a comment line", ";x\n5\n", { 5 } },
        { "no number repeats the last", "7\nabc\n\"\"\n", { 7, 7, 7 } },
        { "no number before any number", "abc\n3\n", { 0, 3 } },
        { "empty and blank lines", "\n  \n1\n\t\n", { 1 } },
        { "a stray quote", "4\nx\"y\n", { 4 } },
        { "an unclosed quote", "\"9\n", { 9 } },
        { "a last line without line end", "1\n2", { 1, 2 } },
        { "the bank key gives the bank", "9 SglParam.SaveBank\n", { 0 } },
        { "the patch key gives the patch", "9 ; SglParam.SavePatch\n", { 0 } },
        { "keys are case-sensitive", "9 sglparam.savebank\n", { 9 } },
        { "the end key ends the patch", "5 ArpHeader.PatchName[9]\n1 SglParam.SavePatch\n", { 5, 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (valuesOf (c.text), c.values) << c.name;
}

TEST (TextBankReader, ALineLongerThan510CharactersStopsTheReading)
{
    // The line end is not counted, so 510 characters pass. 511 end the reading, which drops every
    // later line too.
    const std::string fits = "7" + std::string (509, ' ') + "\n";  // 510 characters and the line end
    const std::string tooLong = "7" + std::string (510, ' ') + "\n";
    EXPECT_EQ (valuesOf ("5\n" + fits + "9\n"), (std::vector<int32_t> { 5, 7, 9 }));
    EXPECT_EQ (valuesOf ("5\n" + tooLong + "9\n"), (std::vector<int32_t> { 5 }));
}

TEST (TextBankReader, ACompleteBankGivesEveryValueAndEachSlotsOwnNumbers)
{
    const auto values = valuesOf (completeTextBank());
    // A complete bank gives exactly kPatchStoreSize values.
    ASSERT_EQ ((int) values.size(), kPatchStoreSize);
    for (int bank = 0; bank < kNumBanks; ++bank)
        for (int number = 0; number < kPatchesPerBank; ++number)
        {
            const int base = patchStoreIndex (bank, number);
            EXPECT_EQ (values[(size_t) (base + P_BANK)], bank);
            EXPECT_EQ (values[(size_t) (base + P_PATCH)], number);
            EXPECT_EQ (values[(size_t) (base + 50)], textBankValue (bank, number, 50));
            EXPECT_EQ (values[(size_t) (base + P_NAME_9)], textBankValue (bank, number, P_NAME_9));
        }
}

TEST (TextBankReader, TextAfterTheLastPatchIsNotRead)
{
    // Reading stops once the last patch ends, so lines after it add nothing, even one with an
    // unclosed quote.
    EXPECT_EQ ((int) valuesOf (completeTextBank() + "1\n2\n\"unclosed\n").size(), kPatchStoreSize);
}

TEST (TextBankReader, ALineMissingOrTooManyLinesGiveNoCompleteBank)
{
    // The bank built with 5000 yields one value short of a complete store.
    EXPECT_EQ ((int) valuesOf (completeTextBank (5000)).size(), kPatchStoreSize - 1);

    // Without end keys nothing stops the reading but the count.
    std::string endless;
    for (int i = 0; i < kPatchStoreSize + 500; ++i)
        endless += "1\n";
    // The reader stops one past kPatchStoreSize, so a text with too many lines still shows as a
    // wrong count.
    EXPECT_EQ ((int) valuesOf (endless).size(), kPatchStoreSize + 1);
}

TEST (TextBankReader, TidyingGivesEachSlotItsNumbersAndPrintableNames)
{
    std::vector<int32_t> values ((size_t) kPatchStoreSize, 0);
    // Slot (2, 5) gets a printable letter, 0x7F, 0x1F and the printable 0x7E as its first name
    // characters, plus one other parameter.
    const int slot = patchStoreIndex (2, 5);
    values[(size_t) (slot + P_NAME_0)] = 'Z';
    values[(size_t) (slot + P_NAME_0 + 1)] = 0x7F;
    values[(size_t) (slot + P_NAME_0 + 2)] = 0x1F;
    values[(size_t) (slot + P_NAME_0 + 3)] = 0x7E;
    values[(size_t) (slot + 100)] = 3;

    // Tidying writes each slot's bank and patch, turns the unprintable 0x7F, 0x1F and the zero
    // name bytes into blanks, and leaves other parameters alone.
    textbank::tidyTextBank (values);
    EXPECT_EQ (values[(size_t) (slot + P_BANK)], 2);
    EXPECT_EQ (values[(size_t) (slot + P_PATCH)], 5);
    EXPECT_EQ (patchNameFromValues (values.data() + slot), "Z  ~      ");
    EXPECT_EQ (values[(size_t) (slot + 100)], 3);
    EXPECT_EQ (values[(size_t) (patchStoreIndex (3, 127) + P_BANK)], 3);

    std::vector<int32_t> partial (100, 0);
    // A vector shorter than the whole store is left untouched.
    textbank::tidyTextBank (partial);
    EXPECT_EQ (partial, std::vector<int32_t> (100, 0));
}
} // namespace

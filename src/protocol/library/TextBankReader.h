#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/** The text bank: a text file that fills the whole patch store, one value a
    line (4 banks x 128 patches x 188 parameters). Plain code over text and a
    C file stream, no components.

    A line's first field is its value; the keys "SglParam.SaveBank" and
    "SglParam.SavePatch" make a line give the bank or patch being read
    instead, and "ArpHeader.PatchName[9]" ends a patch. */
namespace textbank
{
constexpr const char* kBankKey = "SglParam.SaveBank";
constexpr const char* kPatchKey = "SglParam.SavePatch";
constexpr const char* kPatchEndKey = "ArpHeader.PatchName[9]";

/** fgets buffer: a line of at most 510 characters and its line end fit. */
constexpr int kLineBufferSize = 512;

/** The value of a number field, 0 to 127 (the number modulo 128), or -1
    when the field is no number. Radix 2 is tried first, then 10, then 16,
    so "1B" is 1. */
int numberValue (const std::wstring& field);

/** Reads a text bank from an open stream (read with fgets) and gives every
    value it yields, in order. Reading stops at the end of the stream, at a
    line too long for the buffer, after the last patch of bank D, and once
    more values came than a complete bank holds. */
std::vector<int32_t> readTextBank (std::FILE* stream);

/** Makes an accepted bank safe to use as the patch store: parameters 2 and 3
    of every slot become the slot's own bank and number, and name bytes
    outside 0x20 to 0x7E become blanks. Does nothing unless the vector holds
    exactly one complete bank. */
void tidyTextBank (std::vector<int32_t>& values);
} // namespace textbank

/** Tells whether a text is a number in the given radix (2, 10 or 16) as a
    text bank writes them, letters in either case: binary digits with the
    suffix B; decimal digits, optionally with the suffix D; hexadecimal digits
    beginning with a digit 0 to 9 and carrying the prefix 0X, the suffix H or
    both (0X alone is 0). On success writes the bare digits, upper case and
    NUL-terminated, into digits (room for the text's length plus one) and
    returns false; on failure, and for any other radix, returns true and
    leaves digits untouched. */
bool checkNumberText (int radix, const wchar_t* text, wchar_t* digits);

/** A text-bank line split into fields. The copy of the line (one wide
    character per byte) and the field texts stay until freeTextLines, or
    until the splitter goes away, which frees them too. */
struct TextLineSplitter
{
    std::wstring line;
    std::vector<std::wstring> fields;
};

/** Splits a NUL-terminated line into fields and returns their number.
    Comma, tab, blank, CR and LF separate (a run counts once, leading ones are
    skipped); a semicolon ends the fields; a field in double quotes keeps its
    separators, ends at the closing quote (or the line's end) and whatever
    follows the closing quote starts the next field. A double quote inside an
    unquoted field leaves the line without fields. */
int splitTextLine (TextLineSplitter& splitter, const char* line);

/** Releases the splitter's field texts, field table and line copy. */
void freeTextLines (TextLineSplitter& splitter);

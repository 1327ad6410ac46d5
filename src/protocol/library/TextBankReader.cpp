/*
 * Reads a text bank line by line. fgets fills a fixed buffer, splitTextLine breaks the line into
 * wide-character fields, numberValue turns the first field into a seven-bit value, and
 * readTextBank appends one value per line. readTextBank counts banks and patches by keys it finds
 * in the raw line. The splitter holds the line copy and the fields between calls, and each split
 * starts by freeing the previous ones. tidyTextBank then forces each slot's bank, number and name
 * bytes into range.
 */
#include "library/TextBankReader.h"

#include "device/PatchRecord.h"

#include <cstring>

namespace
{
bool isSeparator (wchar_t c)
{
    return c == L',' || c == L'\t' || c == L' ' || c == L'\r' || c == L'\n';
}

bool isLineEnd (wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

bool isDecimalDigit (wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool isHexDigit (wchar_t c)
{
    // Accepts upper case only; checkNumberText folds the text before testing it.
    return isDecimalDigit (c) || (c >= L'A' && c <= L'F');
}

int digitValue (wchar_t c)
{
    // Assumes c already passed isHexDigit, so it is 0..9 or A..F; for example, 'C' gives 12.
    return isDecimalDigit (c) ? (int) (c - L'0') : (int) (c - L'A') + 10;
}

// Folds only ASCII a..z; every other character stays as it is.
std::wstring foldedToUpper (const wchar_t* text)
{
    std::wstring folded (text);
    for (auto& c : folded)
        if (c >= L'a' && c <= L'z')
            c = (wchar_t) (c - L'a' + L'A');
    return folded;
}

template <typename Predicate>
bool allOf (const std::wstring& s, Predicate isAllowed)
{
    for (auto c : s)
        if (! isAllowed (c))
            return false;
    return true;
}
} // namespace

//==============================================================================
bool checkNumberText (int radix, const wchar_t* text, wchar_t* digits)
{
    // A null pointer counts as failure, which this function reports as true.
    if (text == nullptr || digits == nullptr)
        return true;

    const auto s = foldedToUpper (text);
    std::wstring body;

    switch (radix)
    {
        case 2:
            // Binary needs at least one digit before the B suffix: "101B" leaves "101".
            if (s.size() < 2 || s.back() != L'B')
                return true;
            body = s.substr (0, s.size() - 1);
            if (! allOf (body, [] (wchar_t c) { return c == L'0' || c == L'1'; }))
                return true;
            break;

        case 10:
            body = s;
            // The D suffix is optional. "D" alone leaves an empty body and fails.
            if (! body.empty() && body.back() == L'D')
                body.pop_back();
            if (body.empty() || ! allOf (body, isDecimalDigit))
                return true;
            break;

        case 16:
        {
            // A hexadecimal number must begin with 0..9: "FFH" fails while "0FFH" passes.
            if (s.empty() || ! isDecimalDigit (s.front()))
                return true;
            const bool prefix = s.size() >= 2 && s[0] == L'0' && s[1] == L'X';
            const bool suffix = s.back() == L'H';
            if (! prefix && ! suffix)
                return true;
            // With both prefix and suffix, "0X1FH" becomes "1F". "0X" alone leaves an empty body,
            // which allOf accepts, so digits ends up empty.
            body = prefix ? s.substr (2) : s;
            if (suffix && ! body.empty() && body.back() == L'H')
                body.pop_back();
            if (! allOf (body, isHexDigit))
                return true;
            break;
        }

        default:
            return true;
    }

    // digits needs room for body.size() + 1 characters; the body is never longer than the text.
    std::copy (body.begin(), body.end(), digits);
    digits[body.size()] = L'\0';
    return false;
}

//==============================================================================
int splitTextLine (TextLineSplitter& splitter, const char* line)
{
    // Clearing first keeps an earlier line's fields out of this one.
    freeTextLines (splitter);
    if (line == nullptr)
        return 0;

    // One wide character per byte: the text is read as 8-bit characters.
    for (const char* p = line; *p != '\0'; ++p)
        splitter.line.push_back ((wchar_t) (unsigned char) *p);

    const auto& s = splitter.line;
    const size_t n = s.size();
    size_t i = 0;

    while (i < n)
    {
        while (i < n && isSeparator (s[i]))
            ++i;
        // The fields end at a semicolon where a field would start, or at the end of the text.
        if (i >= n || s[i] == L';')
            break;

        if (s[i] == L'"')
        {
            const size_t start = i + 1;
            size_t end = start;
            // A quoted field stops at its closing quote or at CR or LF, so an open quote never
            // swallows the newline.
            while (end < n && s[end] != L'"' && ! isLineEnd (s[end]))
                ++end;
            splitter.fields.push_back (s.substr (start, end - start));
            // The closing quote is skipped, so text glued to it begins a new field on the next
            // pass.
            i = end < n && s[end] == L'"' ? end + 1 : end;
            continue;
        }

        const size_t start = i;
        // An unquoted field stops at a separator or a semicolon. A semicolon is then met by the
        // check at the loop's top and ends the fields.
        while (i < n && ! isSeparator (s[i]) && s[i] != L';')
        {
            if (s[i] == L'"')
            {
                // A stray quote: the whole line is dropped.
                splitter.fields.clear();
                return 0;
            }
            ++i;
        }
        splitter.fields.push_back (s.substr (start, i - start));
    }

    return (int) splitter.fields.size();
}

void freeTextLines (TextLineSplitter& splitter)
{
    // Swapping with empty temporaries releases the storage, which clear alone would keep.
    std::vector<std::wstring>().swap (splitter.fields);
    std::wstring().swap (splitter.line);
}

//==============================================================================
namespace textbank
{
int numberValue (const std::wstring& field)
{
    // Room for every character of the field plus the terminator, as checkNumberText requires.
    std::vector<wchar_t> digits (field.size() + 1);
    // The first radix whose form matches the field decides its value.
    for (const int radix : { 2, 10, 16 })
    {
        if (checkNumberText (radix, field.c_str(), digits.data()))
            continue;

        // Kept to seven bits while accumulating: any number of digits fits.
        unsigned value = 0;
        for (const wchar_t* d = digits.data(); *d != L'\0'; ++d)
            value = (value * (unsigned) radix + (unsigned) digitValue (*d)) & 0x7Fu;
        return (int) value;
    }
    return -1;
}

std::vector<int32_t> readTextBank (std::FILE* stream)
{
    std::vector<int32_t> values;
    if (stream == nullptr)
        return values;

    TextLineSplitter splitter;
    char buffer[kLineBufferSize];
    int bank = 0;
    int patch = 0;
    // A line whose first field is no number repeats the last number read, or 0 before any.
    int lastValue = 0; // what a line gives before any number was read

    while (std::fgets (buffer, (int) sizeof (buffer), stream) != nullptr)
    {
        const size_t length = std::strlen (buffer);
        // A chunk without a newline is accepted only at the stream's end, where the last line may
        // lack one.
        const bool hasLineEnd = length > 0 && buffer[length - 1] == '\n';
        if (! hasLineEnd && ! std::feof (stream))
            break; // longer than the buffer (or a zero byte inside)

        if (splitTextLine (splitter, buffer) > 0)
        {
            if (const int number = numberValue (splitter.fields.front()); number >= 0)
                lastValue = number;

            // Keys are looked for anywhere in the raw line, quotes and comments included. A bank
            // key takes precedence over a patch key on the same line.
            if (std::strstr (buffer, kBankKey) != nullptr)
                values.push_back (bank);
            else if (std::strstr (buffer, kPatchKey) != nullptr)
                values.push_back (patch);
            else
                values.push_back (lastValue);

            // Reading stops at one value more than a complete store. That leaves a size
            // tidyTextBank does not touch.
            if (values.size() > (size_t) kPatchStoreSize)
                break; // too many already: the bank is refused whatever follows

            // The patch-end line's own value has already been pushed; only after that do the
            // counters move on.
            if (std::strstr (buffer, kPatchEndKey) != nullptr)
            {
                // The patch counts 0..kPatchesPerBank-1 within a bank, then the next bank starts.
                // After the last patch of the last bank, reading ends.
                if (patch < kPatchesPerBank - 1)
                    ++patch;
                else if (bank == kNumBanks - 1)
                    break; // the whole bank has been read
                else
                {
                    patch = 0;
                    ++bank;
                }
            }
        }
        freeTextLines (splitter);
    }

    freeTextLines (splitter);
    return values;
}

void tidyTextBank (std::vector<int32_t>& values)
{
    // A vector of any size other than one complete store is left unchanged.
    if (values.size() != (size_t) kPatchStoreSize)
        return;

    for (int bank = 0; bank < kNumBanks; ++bank)
    {
        for (int number = 0; number < kPatchesPerBank; ++number)
        {
            auto* slot = values.data() + patchStoreIndex (bank, number);
            slot[P_BANK] = bank;
            slot[P_PATCH] = number;
            // Name parameters outside printable ASCII become spaces.
            for (int p = P_NAME_0; p <= P_NAME_9; ++p)
                if (slot[p] < 0x20 || slot[p] > 0x7E)
                    slot[p] = 0x20;
        }
    }
}
} // namespace textbank

// libFuzzer target: the text bank reader over arbitrary bytes, and the
// number check over the same bytes read as one wide text.

#include "library/TextBankReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (std::FILE* stream = std::tmpfile())
    {
        if (size > 0)
            std::fwrite (data, 1, size, stream);
        std::rewind (stream);
        auto values = textbank::readTextBank (stream);
        std::fclose (stream);

        for (const auto v : values)
            if (v < 0 || v > 127)
                __builtin_trap();
        textbank::tidyTextBank (values);
    }

    std::wstring text;
    for (size_t i = 0; i < size && data[i] != 0; ++i)
        text.push_back ((wchar_t) data[i]);
    std::vector<wchar_t> digits (text.size() + 1);
    for (const int radix : { 2, 10, 16, 8 })
        checkNumberText (radix, text.c_str(), digits.data());

    TextLineSplitter splitter;
    const std::string line (reinterpret_cast<const char*> (data), size);
    splitTextLine (splitter, line.c_str());
    freeTextLines (splitter);
    return 0;
}

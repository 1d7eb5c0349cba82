#pragma once
// What both fuzz targets ask of every read error: a message that names a
// line and column inside the text, in valid UTF-8. A breach is a finding:
// printed, then the process aborts so that libFuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzoracle {

[[noreturn]] inline void Finding(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "FINDING: %s\n%s\n", what, detail.c_str());
    std::abort();
}

inline bool ValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

inline void CheckError(std::string_view text, const std::string& message)
{
    int line = 0, column = 0;
    if (std::sscanf(message.c_str(), "Layout error at line %d, column %d: ", &line, &column) != 2)
        Finding("error message without a position", message);
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    if (line < 1 || line > lines || column < 1 || static_cast<std::size_t>(column) > text.size() + 1)
        Finding("error position outside the text", message);
    if (!ValidUtf8(message))
        Finding("error message is not valid UTF-8", message);
}

} // namespace fuzzoracle

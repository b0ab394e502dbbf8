// links: core
// Fixed-width cell text: whatever the text, a fitted field is exactly its
// width in GBK bytes and decodes without a split character.
#include "core/CellText.h"
#include "core/Gbk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = data[0] % 64;
    const int alignment = data[1] % 3;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string fitted = FitText(text, width, alignment);
    if (GbkWidth(fitted) != width)
        std::abort();
    const std::string gbk = GbkEncode(fitted);
    if (GbkWholePrefixLength(gbk, gbk.size()) != gbk.size())
        std::abort();
    const std::string number = FormatCellNumber(text, width, data[1] % 6, alignment);
    if (GbkWidth(number) > width && width > 0)
        std::abort();
    for (const std::string& line : WrapTextLines(text, width, alignment))
        if (!line.empty() && GbkWidth(line) != width + 1)
            std::abort();
    return 0;
}

/*
 * Turns amounts into grouped text and such text back into numbers. Formatting stays in integers,
 * so no floating-point error reaches the digits.
 */
#include "core/AmountText.h"

#include "core/ValText.h"

#include <cctype>
#include <cstdint>

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::string GroupedAmountText(Currency amount)
{
    const bool negative = amount.raw() < 0;
    // In hundredths, rounded half away from zero.
    unsigned __int128 magnitude = negative ? -static_cast<__int128>(amount.raw()) : amount.raw();
    // The raw amount counts ten-thousandths: 12345650 plus 50, divided by 100, gives 123457, shown
    // as 1,234.57.
    const unsigned __int128 cents = (magnitude + 50) / 100;
    std::string whole = std::to_string(static_cast<unsigned long long>(cents / 100));
    // Working from the right keeps the remaining positions valid; 1234567 gets its commas at 4,
    // then 1.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    const unsigned fraction = static_cast<unsigned>(cents % 100);
    // An amount that rounds to zero loses its sign: raw -49 gives 0.00, raw -50 gives -0.01.
    std::string text = (negative && cents != 0 ? "-" : "") + whole + ".";
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string UngroupedAmountText(std::string_view text)
{
    std::string ungrouped;
    ungrouped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Neighbours are looked up in the original text, so both commas of "1,,2" stay.
        const bool separator = text[i] == ',' && i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() && IsDigit(text[i + 1]);
        if (!separator)
            ungrouped += text[i];
    }
    return ungrouped;
}

double GroupedAmountValue(std::string_view text) { return Val(UngroupedAmountText(text)); }

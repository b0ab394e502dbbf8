#include "core/AmountText.h"

#include <cstdint>

std::string GroupedAmountText(Currency amount)
{
    const bool negative = amount.raw() < 0;
    // In hundredths, rounded half away from zero.
    unsigned __int128 magnitude = negative ? -static_cast<__int128>(amount.raw()) : amount.raw();
    const unsigned __int128 cents = (magnitude + 50) / 100;
    std::string whole = std::to_string(static_cast<unsigned long long>(cents / 100));
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    const unsigned fraction = static_cast<unsigned>(cents % 100);
    std::string text = (negative && cents != 0 ? "-" : "") + whole + ".";
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

/*
 * Turns a paper code into its display text, either from a fixed table or, for a code outside it,
 * from the sheet's measured size in millimetres.
 */
#include "reporting/PaperSizeName.h"

#include <array>
#include <cmath>

namespace {

// The position is the code minus one, so the order must stay as it is. The length is fixed:
// dropping a line would leave a null pointer at the end, from which no std::string can be built.
constexpr std::array<const char*, 41> Names = {
    "信笺， 8 1/2 x 11 英寸。",
    "+A611 小型信笺， 8 1/2 x 11 英寸。",
    "小型报， 11 x 17 英寸。",
    "分类帐， 17 x 11 英寸。",
    "法律文件， 8 1/2 x 14 英寸。",
    "声明书，5 1/2 x 8 1/2 英寸。",
    "行政文件，7 1/2 x 10 1/2 英寸。",
    "A3, 297 x 420 毫米",
    "A4, 210 x 297 毫米",
    "A4小号， 210 x 297 毫米",
    "A5, 148 x 210 毫米",
    "B4, 250 x 354 毫米",
    "B5, 182 x 257 毫米",
    "对开本， 8 1/2 x 13 英寸。",
    "四开本， 215 x 275 毫米。",
    "10 x 14 英寸。",
    "11 x 17 英寸。",
    "便条，8 1/2 x 11 英寸。",
    "#9 信封， 3 7/8 x 8 7/8 英寸。",
    "#10 信封， 4 1/8 x 9 1/2 英寸。",
    "#11 信封， 4 1/2 x 10 3/8 英寸。",
    "#12 信封， 4 1/2 x 11 英寸。",
    "#14 信封， 5 x 11 1/2 英寸。",
    "C 尺寸工作单",
    "D 尺寸工作单",
    "E 尺寸工作单",
    "DL 型信封， 110 x 220 毫米",
    "C5 型信封， 162 x 229 毫米",
    "C3 型信封， 324 x 458 毫米",
    "C4 型信封， 229 x 324 毫米",
    "C6 型信封， 114 x 162 毫米",
    "C65 型信封，114 x 229 毫米",
    "B4 型信封， 250 x 353 毫米",
    "B5 型信封，176 x 250 毫米",
    "B6 型信封， 176 x 125 毫米",
    "信封， 110 x 230 毫米",
    "信封大王， 3 7/8 x 7 1/2 英寸。",
    "信封， 3 5/8 x 6 1/2 英寸。",
    "U.S. 标准复写簿， 14 7/8 x 11 英寸。",
    "德国标准复写簿， 8 1/2 x 12 英寸。",
    "德国法律复写簿， 8 1/2 x 13 英寸。",
};

constexpr double TwipsPerMillimetre = 56.7;

// Whole millimetres without leading zeros; below half a millimetre: no digits.
std::string Millimetres(double twips)
{
    // nearbyint does the rounding and llround only converts the type. A width of 11906 twips gives
    // 209.98 and so 210.
    const long long mm = std::llround(std::nearbyint(twips / TwipsPerMillimetre));
    return mm == 0 ? std::string() : std::to_string(mm);
}

} // namespace

std::string PaperSizeName(int code, QSizeF paperTwips)
{
    // Code 9 reads element 8, the A4 text; 0 and negative codes fall through to the measured size.
    if (code >= 1 && code <= static_cast<int>(Names.size()))
        return Names[static_cast<std::size_t>(code - 1)];
    return "用户定义" + Millimetres(paperTwips.width()) + "×" + Millimetres(paperTwips.height()) + "毫米";
}

/*
 * Builds the text of fixed-width cells in two ways. A number goes through FormatCellNumber, which
 * tries shorter and shorter forms until one fits and then aligns it. Plain text goes through
 * FitText or WrapTextLines, which first break it into pieces, one per character with its UTF-8
 * byte range and its GBK width, so that cuts are measured in GBK bytes but made between whole
 * UTF-8 characters. Nothing is kept between calls.
 */
#include "core/CellText.h"

#include "core/Gbk.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"

#include <algorithm>
#include <vector>

namespace {

// Never more than this many blanks are added to a number field.
constexpr int MaxPadding = 200;

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }
std::string CappedBlanks(int n) { return Blanks(std::min(n, MaxPadding)); }

// ---- numbers -------------------------------------------------------------

std::string Grouped(const std::string& digits)
{
    // A comma goes before a digit when the digits still to come, itself included, are a multiple
    // of three: in "1234567" that is at i = 1 and i = 4, giving "1,234,567". The test i > 0 keeps
    // "123" from becoming ",123".
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// |raw| / 10^4 rounded half away from zero to `decimals` places, as digits of
// the whole part and of the fraction.
void SplitRounded(std::int64_t raw, int decimals, std::string& whole, std::string& fraction)
{
    // Widened to 128 bits before the sign is turned, because the lowest 64-bit value has no
    // positive counterpart in 64 bits.
    unsigned __int128 magnitude = raw < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(raw)) : raw;
    unsigned __int128 scaled; // magnitude in units of 10^-decimals
    if (decimals >= 4) {
        scaled = magnitude;
    } else {
        unsigned __int128 divisor = 1;
        for (int k = decimals; k < 4; ++k)
            divisor *= 10;
        // Adding half the divisor rounds halves up on the magnitude, hence away from zero for
        // either sign. For raw 12350 and 2 decimals, (12350 + 50) / 100 = 124, so 1.235 becomes
        // 1.24.
        scaled = (magnitude + divisor / 2) / divisor;
    }
    unsigned __int128 unit = 1;
    for (int k = 0; k < std::min(decimals, 4); ++k)
        unit *= 10;
    auto toText = [](unsigned __int128 v) {
        std::string s;
        do { s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10))); v /= 10; } while (v);
        return s;
    };
    whole = toText(scaled / unit);
    fraction.clear();
    if (decimals > 0) {
        std::string f = toText(scaled % unit + unit).substr(1); // keeps leading zeros
        f.resize(static_cast<std::size_t>(decimals), '0');
        fraction = f;
    }
}

// "#,##0.00"-style text (grouping optional), halves rounded away from zero.
std::string FixedForm(Currency v, int decimals, bool grouping)
{
    std::string whole, fraction;
    SplitRounded(v.raw(), decimals, whole, fraction);
    std::string text = grouping ? Grouped(whole) : whole;
    if (decimals > 0)
        text += "." + fraction;
    // Looks at the rounded digits, not at the raw value, so -0.004 with 2 decimals gives "0.00"
    // and not "-0.00".
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    return v.raw() < 0 && !zero ? "-" + text : text;
}

// "#,##0.####": grouping, up to 4 decimals without trailing zeros, and the "."
// always written.
std::string ScaledForm(Currency v)
{
    std::string whole, fraction;
    SplitRounded(v.raw(), 4, whole, fraction);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // The dot stays even for a whole number ("3."), because DotPosition measures the whole part by
    // it.
    const std::string text = Grouped(whole) + "." + fraction;
    return v.raw() < 0 ? "-" + text : text;
}

// Drops the decimals towards minus infinity: division alone truncates towards zero, so a negative
// value with a remainder is moved one further, and -1.5 becomes -2.
Currency FloorUnits(Currency v)
{
    const std::int64_t r = v.raw();
    std::int64_t q = r / Currency::Scale;
    if (r % Currency::Scale != 0 && r < 0)
        --q;
    return Currency::fromInteger(q);
}

Currency DivideBy10000(Currency v)
{
    // v / 10000 keeps 4 decimals, rounded half to even.
    const std::int64_t r = v.raw();
    std::int64_t q = r / 10000;
    const std::int64_t rem = r % 10000;
    const std::int64_t twice = (rem < 0 ? -rem : rem) * 2;
    // A remainder over one half moves the truncated quotient away from zero; an exact half does so
    // only when the quotient is odd: raw 15000 gives 2, raw 25000 stays at 2.
    if (twice > 10000 || (twice == 10000 && (q & 1)))
        q += r < 0 ? -1 : 1;
    return Currency::fromRaw(q);
}

std::size_t DotPosition(const std::string& s) { return s.find('.') + 1; } // counted from 1

// Left and centred fields lose their old blanks and are padded anew to c characters; the odd blank
// of a centred field goes to the right. Other codes return the field as it came, so the caller
// must have right-aligned it already. Text longer than c is not cut.
std::string AlignField(const std::string& field, int c, int alignment)
{
    const std::string_view text = TrimSpaces(field);
    const int length = CharCount(text);
    if (alignment == 0)
        return std::string(text) + CappedBlanks(c - length);
    if (alignment == 1) {
        const int d = c - length;
        const int before = d > 0 ? d / 2 : 0;
        return CappedBlanks(before) + std::string(text) + CappedBlanks(d - before);
    }
    return field;
}

std::string RightAligned(const std::string& text, int c)
{
    return CappedBlanks(c - CharCount(text)) + text;
}

// ---- GBK character walks -------------------------------------------------

struct Piece {
    std::size_t begin, end; // UTF-8 byte range
    int width;              // GBK bytes
    bool control;           // a single-byte code below 32, or 127 and above
};

std::vector<Piece> Pieces(std::string_view text)
{
    std::vector<Piece> pieces;
    for (const GbkCharacter& c : GbkCharacters(text)) {
        const bool control = c.width == 1 && (c.firstByte < 32 || c.firstByte >= 127);
        pieces.push_back({c.begin, c.end, c.width, control});
    }
    return pieces;
}

int TotalWidth(const std::vector<Piece>& pieces, std::size_t from = 0)
{
    int w = 0;
    for (std::size_t i = from; i < pieces.size(); ++i)
        w += pieces[i].width;
    return w;
}

// How many whole pieces, from piece `from` on, fit in `bytes`; split tells
// whether the byte count falls inside a double-byte character.
struct Prefix { std::size_t count; bool split; };

Prefix PrefixOf(const std::vector<Piece>& pieces, std::size_t from, int bytes)
{
    int w = 0;
    std::size_t i = from;
    while (i < pieces.size() && w + pieces[i].width <= bytes)
        w += pieces[i++].width;
    return {i - from, w < bytes && i < pieces.size()};
}

std::string Slice(std::string_view text, const std::vector<Piece>& pieces, std::size_t from, std::size_t count)
{
    // With nothing to take, from may already be past the last piece and must not be used as an
    // index.
    if (count == 0)
        return {};
    return std::string(text.substr(pieces[from].begin, pieces[from + count - 1].end - pieces[from].begin));
}

bool EndsBadly(const std::vector<Piece>& pieces, std::size_t from, const Prefix& p)
{
    return p.split || (p.count > 0 && pieces[from + p.count - 1].control);
}

std::string Padded(std::string_view text, int n, int width, int alignment)
{
    const int room = width - n;
    if (alignment == 0)
        return std::string(text) + Blanks(room);
    if (alignment == 1)
        return Blanks(room / 2) + std::string(text) + Blanks(room - room / 2);
    return Blanks(room) + std::string(text);
}

bool IsClosingMark(std::string_view text, const Piece& piece)
{
    static const std::string_view marks[] = {",", ".", ";", ":", "\"", ")", "?", "'",
                                             "，", "。", "：", "；", "’", "”", "）"};
    const std::string_view ch = text.substr(piece.begin, piece.end - piece.begin);
    return std::find(std::begin(marks), std::end(marks), ch) != std::end(marks);
}

} // namespace

std::string FormatCellNumber(Currency v, int width, int decimals, int alignment)
{
    if (v.raw() == 0)
        return CappedBlanks(width);
    decimals = std::clamp(decimals, 0, 30);

    // Both forms are pure ASCII, so their size is their width. 1234567.50 with 2 decimals needs 12
    // bytes grouped and 10 plain; a narrower field goes on to the units below.
    for (bool grouping : {true, false}) {
        const std::string text = FixedForm(v, decimals, grouping);
        if (static_cast<int>(text.size()) <= width)
            return AlignField(RightAligned(text, width), width, alignment);
    }

    // 1234567.50 becomes 1234567 and then 123.4567, exact in four decimals because the fraction
    // was dropped first.
    Currency u = DivideBy10000(FloorUnits(v));
    std::string unit = "万";
    int unitMinimum = 2;
    std::string uText = ScaledForm(u);
    // The whole part and its dot must fit beside the two bytes of the unit; otherwise the next
    // larger unit is tried.
    if (static_cast<int>(DotPosition(uText)) > width - 2) {
        u = DivideBy10000(FloorUnits(u));
        uText = ScaledForm(u);
        unit = "亿";
        unitMinimum = 3;
        if (static_cast<int>(DotPosition(uText)) > width - 2) {
            u = DivideBy10000(u);
            uText = ScaledForm(u);
            unit = "万亿";
            unitMinimum = 4;
        }
    }
    // Also keeps the cut length below from going negative, as 万亿 alone takes 4 bytes.
    if (width < unitMinimum)
        return alignment == 0 || alignment == 1 ? std::string() : CappedBlanks(width);
    const int unitChars = CharCount(unit); // each unit character counts 2 bytes
    const int kept = width - 2 * unitChars;
    const int c = width - unitChars;
    // Surplus decimals are cut off, not rounded. At width 7, "123.4567" keeps 7 - 2 = 5 bytes and
    // becomes "123.4万": 6 characters but 7 bytes, which is why c is one less per unit character.
    const std::string field = RightAligned(uText.substr(0, static_cast<std::size_t>(kept)) + unit, c);
    return AlignField(field, c, alignment);
}

std::string FormatCellNumber(std::string_view value, int width, int decimals, int alignment)
{
    return FormatCellNumber(CellNumber(value), width, decimals, alignment);
}

std::string FitText(std::string_view text, int width, int alignment)
{
    const std::vector<Piece> pieces = Pieces(text);
    const int n = TotalWidth(pieces);
    if (n <= width)
        return Padded(text, n, width, alignment);
    if (width <= 3)
        return std::string(static_cast<std::size_t>(std::max(width, 0)), '.');
    // The cut at width - 3 is taken unless it lands badly; two dots then leave room for one byte
    // more. At width 6, 3 bytes would split the second character of "中文中文", but 4 bytes hold both,
    // giving "中文..".
    Prefix p = PrefixOf(pieces, 0, width - 3);
    if (!EndsBadly(pieces, 0, p))
        return Slice(text, pieces, 0, p.count) + "...";
    p = PrefixOf(pieces, 0, width - 2);
    if (!p.split)
        return Slice(text, pieces, 0, p.count) + "..";
    // A control character followed by a double-byte character that the longer
    // cut would split: keep the shorter cut rather than half a character.
    p = PrefixOf(pieces, 0, width - 3);
    return Slice(text, pieces, 0, p.count) + "...";
}

std::array<std::string, 4> WrapTextLines(std::string_view text, int width, int alignment)
{
    std::array<std::string, 4> lines;
    const std::string emptyLine = Blanks(width + 1);
    const std::vector<Piece> pieces = Pieces(text);
    if (TotalWidth(pieces) <= width) {
        lines[1] = FitText(text, width, alignment) + " ";
        lines[2] = lines[3] = emptyLine;
        return lines;
    }
    if (width < 3) {
        lines[1] = std::string(static_cast<std::size_t>(std::max(width, 0)), '.') + " ";
        lines[2] = lines[3] = emptyLine;
        return lines;
    }
    std::size_t rest = 0; // first piece of the remaining text
    for (int i = 1; i <= 2; ++i) {
        Prefix p = PrefixOf(pieces, rest, width);
        // One byte less moves a trailing control character to the next line; for a split character
        // the cut stays where it was.
        if (EndsBadly(pieces, rest, p))
            p = PrefixOf(pieces, rest, width - 1);
        std::size_t count = p.count;
        const std::size_t next = rest + count;
        // With width 4, "ABCD,EF" would start line two with the comma; giving up the D makes the
        // lines "ABC" and "D,EF".
        if (next < pieces.size() && count > 0 && IsClosingMark(text, pieces[next]))
            --count; // the character before the mark goes with it
        lines[i] = FitText(Slice(text, pieces, rest, count), width, alignment) + " ";
        rest += count;
        if (TotalWidth(pieces, rest) <= width) {
            lines[i + 1] = FitText(Slice(text, pieces, rest, pieces.size() - rest), width, alignment) + " ";
            if (i == 1)
                lines[3] = emptyLine;
            return lines;
        }
    }
    // Reached only when the remainder after two lines is still wider than a line, so FitText cuts
    // it and adds dots.
    lines[3] = FitText(Slice(text, pieces, rest, pieces.size() - rest), width, alignment) + " ";
    return lines;
}

std::string RepeatText(int count, std::string_view text)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

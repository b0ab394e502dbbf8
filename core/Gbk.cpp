#include "core/Gbk.h"

#include "core/Utf8Text.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One iconv descriptor per direction and thread, opened on first use: opening
// is far dearer than converting the short texts of cells.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert to GBK");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; returns false at a sequence it cannot
    // convert (in points at it) or at an incomplete sequence at the end.
    bool Convert(const char*& in, std::size_t& inLeft, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            char* src = const_cast<char*>(in);
            const std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            in = src;
            out.append(buffer, dst);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

Converter& Encoder()
{
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

Converter& Decoder()
{
    thread_local Converter c("UTF-8", "GBK");
    return c;
}

} // namespace

namespace {

// The converter's part: every character with a GBK form as that form, each
// other character (or malformed byte) as "?" ("??" beyond the BMP).
std::string ConvertedToGbk(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    while (!Encoder().Convert(in, left, out)) {
        // Skip the character that has no GBK form (or the malformed byte).
        std::size_t pos = static_cast<std::size_t>(in - utf8.data());
        const char32_t cp = Utf8Next(utf8, pos);
        out += cp >= 0x10000 ? "??" : "?";
        left -= pos - static_cast<std::size_t>(in - utf8.data());
        in = utf8.data() + pos;
    }
    return out;
}

// Whether a Unicode tag character (U+E0000..U+E007F, UTF-8 F3 A0 80..81 xx)
// starts at byte i.
bool TagCharacterAt(std::string_view utf8, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    return utf8.size() - i >= 4 && byte(i) == 0xF3 && byte(i + 1) == 0xA0 && (byte(i + 2) == 0x80 || byte(i + 2) == 0x81) &&
           (byte(i + 3) & 0xC0) == 0x80;
}

} // namespace

// The converter drops Unicode tag characters without a word where it meets
// them within a run it converts, so a text's GBK form would be shorter than
// its characters count: each is written as any character beyond the BMP
// without a GBK form, "??".
std::string GbkEncode(std::string_view utf8)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = utf8.find('\xF3'); i != std::string_view::npos; i = utf8.find('\xF3', i + 1)) {
        if (!TagCharacterAt(utf8, i))
            continue;
        out += ConvertedToGbk(utf8.substr(start, i - start));
        out += "??";
        start = i + 4;
        i += 3;
    }
    if (start == 0)
        return ConvertedToGbk(utf8);
    out += ConvertedToGbk(utf8.substr(start));
    return out;
}

std::string GbkDecode(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    const char* in = gbk.data();
    std::size_t left = gbk.size();
    while (!Decoder().Convert(in, left, out)) {
        out += '?';
        ++in;
        --left;
    }
    return out;
}

int GbkWidth(std::string_view utf8)
{
    return static_cast<int>(GbkEncode(utf8).size());
}

std::vector<GbkCharacter> GbkCharacters(std::string_view utf8)
{
    const std::string gbk = GbkEncode(utf8);
    std::vector<GbkCharacter> chars;
    std::size_t g = 0; // position in the GBK form
    for (std::size_t pos = 0; pos < utf8.size() && g < gbk.size();) {
        const std::size_t begin = pos;
        const char32_t cp = Utf8Next(utf8, pos);
        const auto first = static_cast<unsigned char>(gbk[g]);
        // Every character became its GBK form or "?" ("??" beyond the BMP).
        const int width = cp >= 0x10000 || (cp >= 0x80 && IsGbkLeadByte(first)) ? 2 : 1;
        chars.push_back({begin, pos, width, first});
        g += static_cast<std::size_t>(width);
    }
    return chars;
}

std::string GbkCut(std::string_view utf8, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    std::size_t end = 0;
    int width = 0;
    for (const GbkCharacter& c : GbkCharacters(utf8)) {
        if (width + c.width > maxBytes)
            break;
        width += c.width;
        end = c.end;
    }
    return std::string(utf8.substr(0, end));
}

unsigned GbkCodeOf(char32_t codePoint)
{
    std::string utf8;
    Utf8Append(utf8, codePoint);
    const std::string gbk = GbkEncode(utf8);
    if (gbk.size() == 2 && IsGbkLeadByte(static_cast<unsigned char>(gbk[0])))
        return static_cast<unsigned char>(gbk[0]) * 256u + static_cast<unsigned char>(gbk[1]);
    if (gbk.size() == 1)
        return static_cast<unsigned char>(gbk[0]);
    return '?';
}

std::size_t GbkWholePrefixLength(std::string_view gbk, std::size_t n)
{
    if (n >= gbk.size())
        return gbk.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
        if (i + len > n)
            break;
        i += len;
    }
    return i;
}

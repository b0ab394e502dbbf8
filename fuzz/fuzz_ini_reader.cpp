// links: core
// Any bytes as a settings file: reading never crashes, and a key just written
// reads back as written.
#include "core/Gbk.h"
#include "core/IniDocument.h"
#include "core/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A plain name made from one byte of the input.
std::string Name(std::uint8_t seed) { return "k" + std::to_string(seed % 7); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniDocument doc(bytes);
    for (const char* section : {"窗口", "k0", "k1"})
        for (const char* key : {"宽度", "k0", "k2"})
            if (auto value = doc.Value(GbkEncode(section), GbkEncode(key))) {
                std::string text = GbkDecode(*value);
                IniCleanValue(text);
            }
    if (size >= 2) {
        const std::string section = Name(data[0]), key = Name(data[1]);
        doc.SetValue(section, key, "v1");
        const IniDocument reread(doc.Text());
        const auto value = reread.Value(section, key);
        if (!value || *value != "v1")
            std::abort();
    }
    return 0;
}

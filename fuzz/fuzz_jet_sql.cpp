// links: storage
// Jet SQL text (conditions built from filters and names) through the
// translator, the schema-statement reader and Jet's LIKE: any input either
// translates or raises BookError, and LIKE always answers.
#include "core/storage/BookError.h"
#include "core/storage/JetSql.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            TranslateJetSql(input);
            break;
        case 1:
            ParseJetSchemaStatement(input);
            break;
        default: {
            const std::size_t split = input.find('\0');
            const std::string pattern = input.substr(0, split);
            const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
            JetLikeMatch(pattern, text);
            if (!JetLikeMatch(JetLikeLiteral(text), text))
                __builtin_trap(); // a text always matches its own literal pattern
            break;
        }
        }
    } catch (const BookError&) {
    }
    return 0;
}

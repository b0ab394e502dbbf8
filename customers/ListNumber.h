#pragma once
// The number of a goods row or a customer as the user types it: an optional
// sign and digits that fit 32 bits ("001" is 1). nullopt for anything else
// ("12a", "", 4294967296).
#include <cstdint>
#include <optional>
#include <string>

std::optional<std::int32_t> ParseListNumber(const std::string& text);

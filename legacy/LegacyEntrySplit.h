#pragma once
// One generation-7 entry line split into the field texts of its page's
// columns: the status word, then the values of columns 3, 4, ... up to the
// last; the operator's name replaced by the ID of the converted user.
#include "legacy/LegacyColumns.h"
#include "legacy/UserIdMap.h"

#include <string>
#include <vector>

// fields becomes elements 0 to n (n = the last column of `columns`): element
// 0 the status word, elements 3.. the values, element n - 2 the operator's new
// ID ("0" for a name no converted user has). Throws LegacyBookError for a
// table of fewer than six columns.
void 分解帐条(const std::string& line, std::vector<std::string>& fields, const LegacyColumnTable& columns,
          const UserIdMap& users);

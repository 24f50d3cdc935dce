#pragma once

#include <string_view>

#include "crypto/locked_database.h"

namespace quillon {

// Rewrites every page under `new_key` in one transaction; an empty key leaves the database plain and without a codec.
// However it ends, by KeyError or by the death of the process, the whole file is under one of the two keys. After a
// failure that is the old key, unless the message says otherwise.
void RekeyDatabase(LockedDatabase& database, std::string_view new_key);

}  // namespace quillon

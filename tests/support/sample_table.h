#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_folder.h"

// The table t that the tests of encrypted files work on. Each row has about 200 bytes, among them kSampleMarker.
namespace quillon {

inline constexpr std::string_view kSampleMarker = "confidential";

inline std::string SampleTextSql() { return "printf('%.*c " + std::string(kSampleMarker) + " %d', 180, 'x', id)"; }

inline std::string CreateSampleSql(int rows) {
  return "CREATE TABLE t(id INTEGER PRIMARY KEY, text); "
         "WITH n(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM n LIMIT " +
         std::to_string(rows) + ") INSERT INTO t SELECT id, " + SampleTextSql() + " FROM n";
}

// Answers 1 when the table is as it was created with that many rows.
inline std::string HasSampleSql(int rows) {
  return "SELECT count(*) = " + std::to_string(rows) + " AND min(text IS " + SampleTextSql() + ") FROM t";
}

inline bool ShowsSampleText(const std::filesystem::path& file) {
  return AsChars(ReadFileBytes(file)).find(kSampleMarker) != std::string_view::npos;
}

}  // namespace quillon

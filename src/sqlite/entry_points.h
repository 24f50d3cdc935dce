#pragma once

// The engine functions of an entry-point table, in its order. KEY_ENTRY marks those that only an engine with a codec
// has.
// clang-format off
#define QUILLON_SQLITE_ENTRY_POINTS(ENTRY, KEY_ENTRY) \
  ENTRY(sqlite3_malloc) \
  ENTRY(sqlite3_open) \
  ENTRY(sqlite3_open16) \
  ENTRY(sqlite3_open_v2) \
  ENTRY(sqlite3_close) \
  ENTRY(sqlite3_errcode) \
  ENTRY(sqlite3_extended_errcode) \
  ENTRY(sqlite3_extended_result_codes) \
  ENTRY(sqlite3_errmsg) \
  ENTRY(sqlite3_last_insert_rowid) \
  ENTRY(sqlite3_changes) \
  ENTRY(sqlite3_prepare_v2) \
  ENTRY(sqlite3_step) \
  ENTRY(sqlite3_reset) \
  ENTRY(sqlite3_finalize) \
  ENTRY(sqlite3_column_count) \
  ENTRY(sqlite3_column_type) \
  ENTRY(sqlite3_column_name) \
  ENTRY(sqlite3_column_origin_name) \
  ENTRY(sqlite3_column_table_name) \
  ENTRY(sqlite3_column_database_name) \
  ENTRY(sqlite3_column_decltype) \
  ENTRY(sqlite3_table_column_metadata) \
  ENTRY(sqlite3_column_blob) \
  ENTRY(sqlite3_column_bytes) \
  ENTRY(sqlite3_column_double) \
  ENTRY(sqlite3_column_int) \
  ENTRY(sqlite3_column_int64) \
  ENTRY(sqlite3_column_text) \
  ENTRY(sqlite3_bind_parameter_count) \
  ENTRY(sqlite3_bind_parameter_name) \
  ENTRY(sqlite3_bind_blob) \
  ENTRY(sqlite3_bind_zeroblob) \
  ENTRY(sqlite3_bind_double) \
  ENTRY(sqlite3_bind_int) \
  ENTRY(sqlite3_bind_int64) \
  ENTRY(sqlite3_bind_null) \
  ENTRY(sqlite3_bind_text) \
  ENTRY(sqlite3_result_blob) \
  ENTRY(sqlite3_result_double) \
  ENTRY(sqlite3_result_error) \
  ENTRY(sqlite3_result_error16) \
  ENTRY(sqlite3_result_error_toobig) \
  ENTRY(sqlite3_result_error_nomem) \
  ENTRY(sqlite3_result_error_code) \
  ENTRY(sqlite3_result_int) \
  ENTRY(sqlite3_result_int64) \
  ENTRY(sqlite3_result_null) \
  ENTRY(sqlite3_result_text) \
  ENTRY(sqlite3_result_text16) \
  ENTRY(sqlite3_result_text16le) \
  ENTRY(sqlite3_result_text16be) \
  ENTRY(sqlite3_result_value) \
  ENTRY(sqlite3_result_zeroblob) \
  ENTRY(sqlite3_value_blob) \
  ENTRY(sqlite3_value_bytes) \
  ENTRY(sqlite3_value_bytes16) \
  ENTRY(sqlite3_value_double) \
  ENTRY(sqlite3_value_int) \
  ENTRY(sqlite3_value_int64) \
  ENTRY(sqlite3_value_text) \
  ENTRY(sqlite3_value_text16) \
  ENTRY(sqlite3_value_type) \
  ENTRY(sqlite3_user_data) \
  ENTRY(sqlite3_libversion) \
  ENTRY(sqlite3_libversion_number) \
  ENTRY(sqlite3_create_collation) \
  ENTRY(sqlite3_create_collation16) \
  ENTRY(sqlite3_create_function) \
  ENTRY(sqlite3_create_function16) \
  ENTRY(sqlite3_overload_function) \
  ENTRY(sqlite3_create_module) \
  ENTRY(sqlite3_create_module_v2) \
  ENTRY(sqlite3_declare_vtab) \
  ENTRY(sqlite3_vtab_config) \
  ENTRY(sqlite3_enable_shared_cache) \
  ENTRY(sqlite3_enable_load_extension) \
  ENTRY(sqlite3_busy_timeout) \
  ENTRY(sqlite3_busy_handler) \
  KEY_ENTRY(sqlite3_key) \
  KEY_ENTRY(sqlite3_key_v2) \
  KEY_ENTRY(sqlite3_rekey) \
  KEY_ENTRY(sqlite3_rekey_v2) \
  ENTRY(sqlite3_backup_init) \
  ENTRY(sqlite3_backup_step) \
  ENTRY(sqlite3_backup_finish) \
  ENTRY(sqlite3_backup_remaining) \
  ENTRY(sqlite3_backup_pagecount) \
  ENTRY(sqlite3_db_release_memory) \
  ENTRY(sqlite3_db_readonly) \
  ENTRY(sqlite3_limit) \
  ENTRY(sqlite3_uri_parameter) \
  ENTRY(sqlite3_interrupt)

// Functions that the provider can do without. It reaches them through TSQLite3API, which knows how.
#define QUILLON_SQLITE_OPTIONAL_ENTRY_POINTS(ENTRY) \
  ENTRY(sqlite3_get_autocommit) \
  ENTRY(sqlite3_stmt_readonly) \
  ENTRY(sqlite3_stmt_status) \
  ENTRY(sqlite3_clear_bindings)
// clang-format on

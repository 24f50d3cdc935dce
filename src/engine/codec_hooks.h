#pragma once

// What the engine expects from whoever supplies its codec, besides the functions that <sqlite3.h> declares for it:
// sqlite3_key(), sqlite3_key_v2(), sqlite3_rekey(), sqlite3_rekey_v2() and sqlite3_activate_see().
// The engine calls these with the connection's mutex held. It is C, so no exception may leave them.

#include <sqlite3.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called by ATTACH for the new database. The key is counted bytes, which need not end in a zero byte.
int sqlite3CodecAttach(sqlite3* db, int index, const void* key, int key_length);

// Called by VACUUM, and by an ATTACH without KEY. The key remains the codec's.
void sqlite3CodecGetKey(sqlite3* db, int index, void** key, int* key_length);

// Offered every pragma before the engine looks it up, which the engine then does whatever the result. `value` is null
// when the pragma has none. This call is the one change to the engine's source: see encryption_pragma.patch.
int HandleEncryptionPragma(sqlite3* db, int index, const char* name, const char* value);

#ifdef __cplusplus
}
#endif

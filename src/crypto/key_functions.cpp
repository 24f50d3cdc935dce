// The functions that the engine expects from its codec.

#include <cstring>
#include <new>
#include <string>

#include "crypto/locked_database.h"
#include "crypto/rekey.h"
#include "engine/codec_hooks.h"
#include "platform/code_page.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

constexpr int kMainDatabase = 0;

// By TQxEncryptionAlgorithm.
constexpr const char* kPragmaWords[] = {"TRIPLEDES", "BLOWFISH", "AES128", "AES192", "AES256", "CAST128", "RC4"};

// Runs `action` under the connection's mutex, and turns a failure into the connection's error and a result code.
template <typename Action>
int Guarded(sqlite3* db, Action action) noexcept {
  if (!db) return SQLITE_MISUSE;
  sqlite3_mutex_enter(sqlite3_db_mutex(db));
  const ScopeExit leave([db] { sqlite3_mutex_leave(sqlite3_db_mutex(db)); });
  try {
    action();
    return SQLITE_OK;
  } catch (const KeyError& error) {
    return codecReportError(db, error.Code(), error.what());
  } catch (const std::bad_alloc&) {
    return codecReportError(db, SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  } catch (const std::exception& error) {
    return codecReportError(db, SQLITE_ERROR, error.what());
  }
}

TQxEncryptionAlgorithm AlgorithmNamed(const char* word) {
  for (size_t i = 0; word && i < std::size(kPragmaWords); ++i) {
    if (sqlite3_stricmp(word, kPragmaWords[i]) == 0) return static_cast<TQxEncryptionAlgorithm>(i);
  }
  return CodecAlgorithmNone;
}

int IndexByName(sqlite3* db, const char* name) {
  if (!name || !*name || std::strcmp(name, "main") == 0) return kMainDatabase;
  for (int index = 0; index < codecDbCount(db); ++index) {
    if (std::strcmp(name, codecDbName(codecDbAt(db, index))) == 0) return index;
  }
  throw KeyError(u"unknown database");
}

// A key ends at its first zero byte, and at `length` unless that is negative.
std::string_view KeyText(const void* key, int length) {
  if (!key) return {};
  const char* const text = static_cast<const char*>(key);
  if (length < 0) return text;
  const std::string_view counted(text, static_cast<size_t>(length));
  if (counted.starts_with('\0') && counted.find_first_not_of('\0') != counted.npos) {
    throw KeyError(u"an encryption key cannot begin with a zero byte");  // it would stand for no encryption
  }
  return counted.substr(0, counted.find('\0'));
}

// Cached pages are dropped, or they would be written back under the new key into a file that has another.
void SetCodecKey(const LockedDatabase& database, TPageCodec& codec, std::string_view key) {
  if (key == codec.ReadKey()) return;
  database.RequireKeyMayChange();
  codec.SetReadKey(key);
  codec.SetWriteKey(key);
  codecPagerClearCache(database.GetDbPager());
}

void KeyDatabase(const LockedDatabase& database, std::string_view key) {
  TPageCodec* const codec = database.GetDbCodec();
  if (!codec) return;
  SetCodecKey(database, *codec, key);
  codec->KeyIsSettled = true;
}

void AttachCodec(LockedDatabase& database, std::string_view key, TQxEncryptionAlgorithm algorithm) {
  if (!database.GetDbPager()) throw KeyError(u"the database is not open");
  database.RequireKeyMayChange();
  database.SetCodec(std::make_unique<TPageCodec>(key, algorithm, key));
}

// An attached database takes the main database's algorithm, if that has one.
TQxEncryptionAlgorithm AlgorithmFor(sqlite3* db, int index, TQxEncryptionAlgorithm asked) {
  if (index <= 1) return asked;
  const LockedDatabase main(db, kMainDatabase);
  return main.GetDbCodec() ? main.GetDbCodec()->Algorithm() : asked;
}

void RequireSharedAlgorithm(const TPageCodec& codec, TQxEncryptionAlgorithm algorithm) {
  if (codec.Algorithm() != algorithm) {
    throw KeyError(u"the database is open in a shared cache with a different encryption algorithm");
  }
}

// The pragma empties the keys of a codec that is there already, unless other connections have it too.
void ChooseAlgorithm(sqlite3* db, int index, TQxEncryptionAlgorithm asked) {
  if (asked == CodecAlgorithmNone) return;
  const TQxEncryptionAlgorithm algorithm = AlgorithmFor(db, index, asked);
  LockedDatabase database(db, index);
  TPageCodec* const codec = database.GetDbCodec();
  if (!codec) {
    AttachCodec(database, {}, algorithm);
    database.GetDbCodec()->KeyIsSettled = false;
  } else if (database.IsShared()) {
    RequireSharedAlgorithm(*codec, algorithm);
  } else if (!codec->ReadKey().empty()) {
    SetCodecKey(database, *codec, {});
    codec->KeyIsSettled = false;
  }
}

// The key of an ATTACH is UTF-8. Only a database that has joined a shared cache can have a codec already.
void KeyAttachedDatabase(sqlite3* db, int index, const void* utf8_key, int key_length) {
  const TQxEncryptionAlgorithm algorithm = AlgorithmFor(db, index, CodecAlgorithmNone);
  if (algorithm == CodecAlgorithmNone) return;
  const std::string key = WideToAnsi(DecodeText(kUtf8CodePage, KeyText(utf8_key, key_length)));
  LockedDatabase database(db, index);
  if (const TPageCodec* const codec = database.GetDbCodec()) {
    if (!database.IsShared() && key != codec->ReadKey()) throw KeyError(u"the database has a key already");
    RequireSharedAlgorithm(*codec, algorithm);
    KeyDatabase(database, key);
  } else if (!key.empty() || !database.IsShared()) {
    AttachCodec(database, key, algorithm);
  }
}

}  // namespace
}  // namespace quillon

using namespace quillon;

int sqlite3_key(sqlite3* db, const void* key, int key_length) { return sqlite3_key_v2(db, nullptr, key, key_length); }

int sqlite3_key_v2(sqlite3* db, const char* name, const void* key, int key_length) {
  return Guarded(db, [&] { KeyDatabase(LockedDatabase(db, IndexByName(db, name)), KeyText(key, key_length)); });
}

int sqlite3_rekey(sqlite3* db, const void* key, int key_length) {
  return sqlite3_rekey_v2(db, nullptr, key, key_length);
}

int sqlite3_rekey_v2(sqlite3* db, const char* name, const void* key, int key_length) {
  return Guarded(db, [&] {
    LockedDatabase database(db, IndexByName(db, name));
    RekeyDatabase(database, KeyText(key, key_length));
  });
}

void sqlite3_activate_see(const char* /*pass_phrase*/) {}

int sqlite3CodecAttach(sqlite3* db, int index, const void* key, int key_length) {
  return Guarded(db, [&] { KeyAttachedDatabase(db, index, key, key_length); });
}

// The length is always 0, so that an ATTACH without KEY does not inherit the key.
void sqlite3CodecGetKey(sqlite3* db, int index, void** key, int* key_length) {
  const LockedDatabase database(db, index);
  *key = database.GetDbCodec() ? const_cast<char*>(database.GetDbCodec()->ReadKey().c_str()) : nullptr;
  *key_length = 0;
}

int HandleEncryptionPragma(sqlite3* db, int index, const char* name, const char* value) {
  if (sqlite3_stricmp(name, "encryption") == 0) Guarded(db, [&] { ChooseAlgorithm(db, index, AlgorithmNamed(value)); });
  return SQLITE_OK;
}

// The properties of TSQLiteConnection.

#include <utility>

#include "platform/exceptions.h"
#include "platform/text.h"
#include "sqlite/sqlite_connection.h"

namespace quillon {
namespace {

TQxEncryptionAlgorithm ToAlgorithm(int64_t number) {
  return number < 0 || number > CodecAlgorithmNone ? CodecAlgorithmNone : static_cast<TQxEncryptionAlgorithm>(number);
}

}  // namespace

void TSQLiteConnection::AssignSettings(const TQxConnection& other) {
  const auto* source = dynamic_cast<const TSQLiteConnection*>(&other);
  if (!source) throw EInvalidCast();
  if (source == this) return;
  Disconnect();

  TQxConnection::AssignSettings(other);
  database_ = source->database_;
  client_library_ = source->client_library_;
  ascii_database_ = source->ascii_database_;
  busy_timeout_ = source->busy_timeout_;
  encryption_key_ = source->encryption_key_;
  enable_shared_cache_ = source->enable_shared_cache_;
  enable_load_extension_ = source->enable_load_extension_;
  read_uncommitted_ = source->read_uncommitted_;
  use_unicode_ = source->use_unicode_;
  foreign_keys_ = source->foreign_keys_;

  api_.Unload();
  api_.CopyEntryPoints(source->api_);
  api_.DatabaseHandle = nullptr;
}

// A client library chooses its own cipher, so a rekey through one asks for its default, unless an algorithm is set
// afterwards.
void TSQLiteConnection::SetDirect(bool direct) {
  if (direct != direct_) {
    Disconnect();
    if (direct != api_.DirectMode) api_.Unload();
    direct_ = direct;
  }
  if (!direct) encryption_algorithm_ = CodecAlgorithmNone;
}

void TSQLiteConnection::CheckFormats(std::u16string_view date_format, std::u16string_view time_format) const {
  const auto refuse = [](std::u16string_view option, std::u16string_view format, std::u16string_view moments) {
    throw Exception(
        Concat(u"The ", option, u" \"", format, u"\" does not read back the ", moments, u" that it writes"));
  };
  const DateTimeFormats formats(date_format, time_format);
  if (!formats.ReadsBackDates(numeric_dates_)) refuse(u"DateFormat", date_format, u"dates");
  if (!formats.ReadsBackTimes(numeric_dates_)) refuse(u"TimeFormat", time_format, u"times");
}

void TSQLiteConnection::ApplyFormats(std::u16string date_format, std::u16string time_format) {
  formats_ = DateTimeFormats(date_format, time_format);
  date_format_ = std::move(date_format);
  time_format_ = std::move(time_format);
}

void TSQLiteConnection::SetPropValue(int id, const Variant& value) {
  const auto set_while_closed = [this]<typename T>(T& setting, T new_value) {
    if (new_value != setting) Disconnect();
    setting = new_value;
  };
  switch (id) {
    case pidDatabase:
      database_ = value.ToText();
      break;
    case pidUseUnicode:
      use_unicode_ = value.ToBool();
      if (connected_) code_page_factor_ = GetCodePageFactor();  // a connect of an open connection sets it too
      break;
    case pidClientLibrary:
      client_library_ = value.ToText();
      break;
    case pidEncryptionKey:
      encryption_key_ = value.ToText();
      break;
    case pidNewEncryptionKey:
      new_encryption_key_ = value.ToText();
      break;
    case pidEncryptionAlgorithm:
      encryption_algorithm_ = ToAlgorithm(value.ToInt64());
      break;
    case pidEnableSharedCache:
      enable_shared_cache_ = value.ToBool();
      break;
    case pidForceCreateDatabase:
      force_create_database_ = value.ToBool();
      break;
    case pidNumericDates:
      numeric_dates_ = value.ToBool();
      break;
    case pidEnableLoadExtension:
      enable_load_extension_ = value.ToBool();
      break;
    case pidBusyTimeout:
      busy_timeout_ = value.ToInt32();
      if (connected_) ApplyBusyTimeout();
      break;
    case pidReadUncommitted:
      read_uncommitted_ = value.ToBool();
      if (connected_) ApplyReadUncommitted();
      break;
    case pidForeignKeys:
      foreign_keys_ = value.ToBool();
      if (connected_) ApplyForeignKeys();
      break;
    case pidDateFormat:
      return ApplyFormats(value.ToText(), time_format_);
    case pidTimeFormat:
      return ApplyFormats(date_format_, value.ToText());
    case pidDirect:
      return SetDirect(value.ToBool());
    case pidASCIIDataBase:
      return set_while_closed(ascii_database_, value.ToBool());
    case pidConnectMode:
      return set_while_closed(connect_mode_, static_cast<uint8_t>(value.ToInt32()));
    default:
      TQxConnection::SetPropValue(id, value);
  }
}

Variant TSQLiteConnection::GetPropValue(int id) const {
  switch (id) {
    case pidDatabase:
      return database_;
    case pidUseUnicode:
      return use_unicode_;
    case pidClientLibrary:
      return client_library_;
    case pidEncryptionKey:
      return encryption_key_;
    case pidNewEncryptionKey:
      return new_encryption_key_.value_or(u"");
    case pidEncryptionAlgorithm:
      return uint8_t{encryption_algorithm_};
    case pidEnableSharedCache:
      return enable_shared_cache_;
    case pidForceCreateDatabase:
      return force_create_database_;
    case pidNumericDates:
      return numeric_dates_;
    case pidEnableLoadExtension:
      return enable_load_extension_;
    case pidBusyTimeout:
      return busy_timeout_;
    case pidReadUncommitted:
      return read_uncommitted_;
    case pidForeignKeys:
      return foreign_keys_;
    case pidDateFormat:
      return date_format_;
    case pidTimeFormat:
      return time_format_;
    case pidDirect:
      return direct_;
    case pidASCIIDataBase:
      return ascii_database_;
    case pidConnectMode:
      return connect_mode_;
    case pidLastInsertId:
      return LastInsertId();
    case pidReserved1010:
      return true;
    default:
      return TQxConnection::GetPropValue(id);
  }
}

}  // namespace quillon

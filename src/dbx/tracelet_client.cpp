#include "dbx/tracelet_client.h"

#include "dbx/qx_sql_command.h"
#include "dbx/qx_sql_connection.h"
#include "dbx/qx_sql_cursor.h"
#include "platform/text.h"

namespace quillon {
namespace {

// The protocol's kind of event whose object is shown without a parent.
constexpr int32_t kEventWithoutParent = 14;

// The protocol has 32 bits for a handle; a longer address gives its low ones.
int32_t HandleOf(const TQxSQLObject& object) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&object)); }

}  // namespace

TTraceletClient::~TTraceletClient() {
  IgnoringFailure([this] { FreeTracelet(); });
}

void TTraceletClient::SetHost(std::u16string_view host) {
  const std::scoped_lock lock(lock_);
  settings_.Host = host;
}

void TTraceletClient::SetPort(int port) {
  const std::scoped_lock lock(lock_);
  settings_.Port = port;
}

int32_t TTraceletClient::SendEvent(const TQxSQLObject* object, TMonitorEvent event) {
  TTracelet* tracelet = CreateTracelet();
  if (!tracelet) return 0;
  if (!object) {
    const int32_t serial = event.EventSerial;
    tracelet->PostEventEnd(std::move(event));
    return serial;
  }
  event.Object = Describe(*object);
  const TQxSQLObject* parent = GetParentObject(*object);
  if (parent && event.EventKind != kEventWithoutParent) event.Parent = Describe(*parent);
  return tracelet->PostEventStart(std::move(event));
}

const TQxSQLObject* TTraceletClient::GetParentObject(const TQxSQLObject& object) const {
  if (const auto* command = dynamic_cast<const TQxSQLCommand*>(&object)) return command->Cursor().GetConnection();
  if (const auto* cursor = dynamic_cast<const TQxSQLCursor*>(&object)) return cursor->GetConnection();
  return nullptr;
}

TMonitorObjectKind TTraceletClient::GetObjectType(const TQxSQLObject& object) const {
  if (dynamic_cast<const TQxSQLCursor*>(&object)) return mokCursor;
  if (dynamic_cast<const TQxSQLCommand*>(&object)) return mokCommand;
  return object.Kind() == hkConnection ? mokConnection : mokOther;
}

std::u16string TTraceletClient::GetObjectName(const TQxSQLObject& object) const {
  const TMonitorObjectKind kind = GetObjectType(object);
  if (kind == mokOther) return {};
  const char16_t* name = kind == mokConnection ? u"Connection" : kind == mokCommand ? u"Command" : u"Cursor";
  return Concat(name, u" (", IntToStr(HandleOf(object)), u")");
}

// Null once the process is ending. The first post waits for the monitor, and must not make other threads wait with it.
TTracelet* TTraceletClient::CreateTracelet() {
  std::unique_lock lock(lock_);
  if (tracelet_) return tracelet_.get();
  const std::shared_ptr<TTracelet> tracelet = GetTracelet();
  if (!tracelet) return nullptr;
  tracelet->Title = GetCaption();
  tracelet->Settings = settings_;
  tracelet_ = tracelet;
  lock.unlock();
  tracelet->PostStartup();
  return tracelet.get();
}

void TTraceletClient::FreeTracelet() {
  if (const std::shared_ptr<TTracelet> tracelet = std::move(tracelet_)) tracelet->PostFinish();
}

TMonitorObject TTraceletClient::Describe(const TQxSQLObject& object) const {
  return {HandleOf(object), GetObjectName(object), GetObjectType(object), u""};
}

}  // namespace quillon

/*
 * Reports the connection's operations to the host's callback and to a tracelet client shared by
 * the process. A start yields a serial number, which the matching end sends back so that the two
 * can be paired; 0 means that there is nothing to end. Failures inside tracing are swallowed
 * around both, so the traced operation goes on.
 */
#include "dbx/qx_sql_connection.h"
#include "dbx/trace_texts.h"
#include "dbx/tracelet_client.h"
#include "platform/library_floating_point.h"
#include "platform/until_unload.h"

namespace quillon {
namespace {

using TraceletClientInstance = UntilUnload<TTraceletClient>;

}  // namespace

int32_t TQxSQLConnection::TraceEvent(const TQxSQLObject* starting, TMonitorEvent event) const {
  // Without a callback the monitor gets nothing either.
  if (!TraceCallback) return 0;
  // A failure is forwarded as an error even when `starting` is set. An end without failure reaches
  // only the client. The event is moved away last, after its texts have been used.
  if (event.HasFailed) {
    ForwardTrace(u"Error: " + event.ErrorMessage, tcError);
  } else if (starting) {
    ForwardTrace(event.Text, CategoryOf(event.EventKind));
  }
  const std::shared_ptr<TTraceletClient> client = GetTraceletClient();
  return client ? client->SendEvent(starting, std::move(event)) : 0;
}

void TQxSQLConnection::ForwardTrace(const std::u16string& text, int32_t category) const {
  // The callback is the host's code, so it runs with the host's floating-point settings. The text
  // belongs to the caller, and the pointer is good only during the call.
  TLibraryFloatingPoint::RunAsHost([&] { TraceCallback(TraceCallbackInfo, category, text.c_str()); });
}

std::shared_ptr<TTraceletClient> TQxSQLConnection::GetTraceletClient() const {
  return TraceletClientInstance::Get([this] { return CreateTraceletClient(); });
}

std::shared_ptr<TTraceletClient> TQxSQLConnection::CreateTraceletClient() const {
  return std::make_shared<TTraceletClient>();
}

void TQxSQLConnection::SetTraceletOption(int32_t id, const Variant& value) const {
  // The client may be null, and the setting is then dropped.
  const std::shared_ptr<TTraceletClient> client = GetTraceletClient();
  if (client && id == cxoTraceletHost) client->SetHost(value.ToText());
  if (client && id == cxoTraceletPort) client->SetPort(value.ToInt32());
}

TQxSQLConnection::TTracedStep TQxSQLConnection::TraceStart(TMonitorEventKind kind) const {
  TTracedStep step{kind};
  if (!TraceCallback) return step;
  // If anything in here throws, the serial stays 0 and TraceEnd() will send nothing.
  IgnoringFailure([&] {
    TMonitorEvent event;
    event.EventKind = kind;
    event.Text = ConnectionTraceText(kind, provider_connection_->GetUserName(), provider_connection_->GetServer());
    step.Serial = TraceEvent(this, std::move(event));
  });
  return step;
}

void TQxSQLConnection::TraceEnd(TTracedStep step) const {
  if (step.Serial == 0) return;
  TMonitorEvent event;
  event.EventKind = step.Kind;
  event.EventSerial = step.Serial;
  // With null for `starting`, a successful end is not forwarded to the host.
  IgnoringFailure([&] { TraceEvent(nullptr, std::move(event)); });
}

}  // namespace quillon

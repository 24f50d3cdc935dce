/*
 * Brackets a cursor's prepare and execute with monitor events: a starting event that names the
 * cursor, then a closing one that names none and carries the serial that the first one returned. A
 * failure in between is recorded on the cursor, sent as a failed event and rethrown. Events go to
 * the connection through Trace(), which keeps a fault in the tracing itself from reaching the
 * traced operation.
 */
#include "dbx/qx_sql_connection.h"
#include "dbx/qx_sql_cursor.h"
#include "dbx/trace_texts.h"
#include "platform/text.h"

namespace quillon {

void TQxSQLCursor::PrepareTraced() {
  const int32_t serial = TracePrepare(this, 0);
  try {
    GetRecordSet().Prepare();
  } catch (...) {
    TraceFailure(mekPrepare, serial);
    throw;
  }
  TracePrepare(nullptr, serial);
}

void TQxSQLCursor::ExecuteTraced(TQxConnection& connection) {
  // Still 0 in the failure event if BeforeExecute() throws, as no starting event has been sent by
  // then.
  int32_t serial = 0;
  try {
    BeforeExecute();
    serial = TraceExecute(this, 0);
    ExecuteOrRetry(connection);
  } catch (...) {
    TraceFailure(mekExecute, serial);
    throw;
  }
  TraceExecute(nullptr, serial);
}

TMonitorEvent TQxSQLCursor::ExecuteEvent() const {
  TMonitorEvent event;
  event.EventKind = mekExecute;
  event.SQLText = sql_text_;
  event.Text = Concat(u"Execute: ", sql_text_, u"\r\n");
  event.AffectedRows = ProviderCommand().GetPropValue(pidRowsAffected).ToInt32();
  for (const auto& param : ProviderCommand().Params()) {
    auto [type, value] = GetParamTraceText(*param);
    // The length is that of the value's text, so 'hello' is traced as String[5]. A null keeps the
    // bare type name.
    if (param->GetDataType() == fdtString && HasTraceValue(*param)) {
      type += Concat(u"[", UIntToStr(param->GetValue().ToText().size()), u"]");
    }
    // The size is read before the push, so names count from 1.
    event.ParamList.push_back({UIntToStr(event.ParamList.size() + 1), std::move(type),
                               std::u16string(ParamDirectionText(param->GetDirection())), std::move(value)});
    event.Text += ParamTraceLine(event.ParamList.back()) + u" \r\n";
  }
  return event;
}

TQxSQLCursor::TParamTraceText TQxSQLCursor::GetParamTraceText(const TParamDesc& param) const {
  return {ParamTypeName(param.GetDataType()), ParamValueText(param)};
}

template <typename MakeEvent>
int32_t TQxSQLCursor::Trace(const TQxSQLObject* starting, int32_t serial, MakeEvent make_event) const {
  IgnoringFailure([&] {
    TMonitorEvent event = make_event();
    event.EventSerial = serial;
    // Detached, the cursor sends nothing and the caller gets back the serial it passed in.
    if (connection_) serial = connection_->TraceEvent(starting, std::move(event));
  });
  return serial;
}

int32_t TQxSQLCursor::TracePrepare(const TQxSQLObject* starting, int32_t serial) const {
  return Trace(starting, serial, [&] {
    TMonitorEvent event;
    event.EventKind = mekPrepare;
    event.SQLText = sql_text_;
    if (starting) event.Text = u"Prepare: " + sql_text_;
    return event;
  });
}

int32_t TQxSQLCursor::TraceExecute(const TQxSQLObject* starting, int32_t serial) const {
  // Built afresh for the closing event, which so shows the affected rows and parameter values as
  // they are after the execution.
  return Trace(starting, serial, [this] { return ExecuteEvent(); });
}

// Called inside a catch block.
void TQxSQLCursor::TraceFailure(TMonitorEventKind kind, int32_t serial) {
  // Must come first: it stores the message that ErrorMessage() gives the event below.
  HandleException();
  Trace(nullptr, serial, [&] {
    TMonitorEvent event;
    event.EventKind = kind;
    event.HasFailed = true;
    event.ErrorMessage = ErrorMessage();
    return event;
  });
}

}  // namespace quillon

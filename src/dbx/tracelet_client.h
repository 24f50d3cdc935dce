#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "monitor/monitor_event.h"
#include "monitor/tracelet.h"

namespace quillon {

class TQxSQLObject;

// The bridge from all connections of the process to the monitor's client: it names the driver's objects to the monitor,
// announces the process with the first event and takes leave when it is destroyed. Thread-safe.
class TTraceletClient {
 public:
  virtual ~TTraceletClient();

  // The first event fixes both for as long as the library is loaded.
  void SetHost(std::u16string_view host);
  void SetPort(int port);

  // `object` is the one whose operation starts, and null for an end event. Answers the event's serial.
  int32_t SendEvent(const TQxSQLObject* object, TMonitorEvent event);

 protected:
  virtual std::u16string_view GetCaption() const { return u"DBX"; }
  virtual const TQxSQLObject* GetParentObject(const TQxSQLObject& object) const;
  virtual TMonitorObjectKind GetObjectType(const TQxSQLObject& object) const;
  virtual std::u16string GetObjectName(const TQxSQLObject& object) const;

 private:
  TTracelet* CreateTracelet();
  void FreeTracelet();
  TMonitorObject Describe(const TQxSQLObject& object) const;

  std::mutex lock_;
  TMonitorSettings settings_;
  std::shared_ptr<TTracelet> tracelet_;
};

class TLiteTraceletClient final : public TTraceletClient {
 protected:
  std::u16string_view GetCaption() const override { return u"QUILLON"; }
};

}  // namespace quillon

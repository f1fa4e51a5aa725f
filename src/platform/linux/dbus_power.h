// Power requests over D-Bus: systemd-logind on the system bus, and for logging off the session
// manager of the desktop in use on the session bus.
#pragma once

#include <chrono>
#include <memory>

#include "platform/power_backend.h"

namespace platform::os {

class DBusPower final : public PowerBackend {
 public:
  // Every request and every step waits this long at most, whatever the buses do. A bus that
  // has not answered by then is not asked again until it has answered: meanwhile every step
  // that needs it fails at once, so a hung service costs one wait, not one per request.
  explicit DBusPower(std::chrono::milliseconds limit = std::chrono::milliseconds(500));
  ~DBusPower() override;
  DBusPower(const DBusPower&) = delete;
  DBusPower& operator=(const DBusPower&) = delete;

  // logind answers on the system bus and, for all but logging off, says "yes" to the matching
  // CanPowerOff, CanReboot, CanSuspend or CanHibernate ("challenge", "no", "na" or anything else
  // would need the user or cannot be done: the step fails).
  bool prepare(PowerRequest request) override;
  bool request(PowerRequest request, bool force) override;

 private:
  struct Buses;  // the connections, sd-bus's, kept while they wait for an answer

  std::chrono::milliseconds limit_;
  std::unique_ptr<Buses> buses_;
};

}  // namespace platform::os

// Power requests over D-Bus: systemd-logind on the system bus, and for logging off the session
// manager of the desktop in use on the session bus.
#pragma once

#include <chrono>
#include <optional>

#include "platform/linux/bus_connection.h"
#include "platform/power_backend.h"

namespace platform::os {

class DBusPower final : public PowerBackend {
 public:
  // Every request and every step waits this long at most, whatever the buses do. A bus that
  // has not answered by then is not asked again until it has answered: meanwhile every step
  // that needs it fails at once, so a hung service costs one wait, not one per request.
  explicit DBusPower(std::chrono::milliseconds limit = std::chrono::milliseconds(500))
      : limit_(limit) {}

  // logind answers on the system bus and, for all but logging off, says "yes" to the matching
  // CanPowerOff, CanReboot, CanSuspend or CanHibernate ("challenge", "no", "na" or anything else
  // would need the user or cannot be done: the step fails).
  bool prepare(PowerRequest request) override;
  bool request(PowerRequest request, bool force) override;

 private:
  using Deadline = BusConnection::Deadline;
  bool logOff(bool force, Deadline deadline);
  // The bus, ready for calls; nothing while an earlier connection to it still waits.
  std::optional<BusConnection> connect(BusConnection::Which which, Deadline deadline);
  // Done with a connection: one still waiting for its answer is kept until it comes.
  void release(std::optional<BusConnection>& bus);

  std::chrono::milliseconds limit_;
  std::optional<BusConnection> waitingSystem_;
  std::optional<BusConnection> waitingSession_;
};

}  // namespace platform::os

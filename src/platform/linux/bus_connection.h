// A short-lived D-Bus connection with a deadline: every wait, from the connection's handshake to
// the last reply, ends when the deadline passes, so a hung bus costs at most that long. What was
// asked and not answered by then stays asked: the connection can be kept, and busy() tells when
// the handshake or the call has finally been answered (or the connection has failed).
#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace platform::os {

struct BusMethod {
  const char* service;
  const char* path;
  const char* interface;
  const char* member;
  bool autoStart = true;  // may the bus start the service to answer?
};

// The outcome of one method call.
struct BusReply {
  enum class Kind {
    Ok,
    Absent,   // no such service, object, interface or method: nobody answered
    Refused,  // the callee answered with an error
    Failed,   // the connection failed, or the deadline passed
  };
  Kind kind = Kind::Failed;
  std::string error;  // the D-Bus error name, if any
  std::string text;   // the reply's first argument when it is a string or an object path
  bool ok() const { return kind == Kind::Ok; }
};

class BusConnection {
 public:
  using Deadline = std::chrono::steady_clock::time_point;
  enum class Which { System, Session };

  // Connects to the system bus (DBUS_SYSTEM_BUS_ADDRESS, or the standard socket) or to the
  // user's session bus (DBUS_SESSION_BUS_ADDRESS) and runs the handshake until the deadline at
  // most. Nothing when the bus cannot be reached or refuses; a connection whose handshake has
  // not ended by the deadline comes back not ready.
  static std::optional<BusConnection> open(Which which, Deadline deadline);

  BusConnection(BusConnection&& other) noexcept;
  BusConnection& operator=(BusConnection&&) = delete;
  ~BusConnection();

  Which which() const { return which_; }
  // The handshake is done: calls can be made.
  bool ready() const;
  // Still waiting for the bus: its handshake, or the answer to a call whose deadline has
  // passed. Takes in what has arrived meanwhile, without waiting. False once the connection
  // has failed.
  bool busy();

  // Calls a method with the arguments sd_bus_message_append takes for the signature, and waits
  // for the answer until the deadline. Nothing is sent while the connection is not ready or an
  // earlier call is still unanswered.
  template <typename... Arguments>
  BusReply call(const BusMethod& method, const char* signature = "", Arguments... arguments) {
    sd_bus_message* message = newCall(method);
    if (!message) return {};
    if (*signature && sd_bus_message_append(message, signature, arguments...) < 0) {
      sd_bus_message_unref(message);
      return {};
    }
    return send(message);
  }

 private:
  struct Call;
  BusConnection(sd_bus* bus, Which which, Deadline deadline);
  sd_bus_message* newCall(const BusMethod& method);
  BusReply send(sd_bus_message* message);  // takes the message
  // sd-bus's work until the condition holds or the deadline passes; false on failure or when
  // the deadline passed first.
  template <typename Condition>
  bool runUntil(Condition done);

  sd_bus* bus_;
  Which which_;
  Deadline deadline_;
  std::unique_ptr<Call> call_;  // the call made last, until its answer has been read
};

}  // namespace platform::os

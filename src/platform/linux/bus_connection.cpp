#include "platform/linux/bus_connection.h"

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace platform::os {
namespace {

std::uint64_t MicrosecondsLeft(BusConnection::Deadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1);
}

bool Absent(std::string_view error) {
  return error == "org.freedesktop.DBus.Error.ServiceUnknown" ||
         error == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
         error == "org.freedesktop.DBus.Error.UnknownMethod" ||
         error == "org.freedesktop.DBus.Error.UnknownObject" ||
         error == "org.freedesktop.DBus.Error.UnknownInterface";
}

}  // namespace

// A call on its way: the answer, once sd-bus has dispatched it to the call's slot.
struct BusConnection::Call {
  sd_bus_slot* slot = nullptr;
  sd_bus_message* reply = nullptr;

  Call() = default;
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call() {
    sd_bus_slot_unref(slot);
    sd_bus_message_unref(reply);
  }
  bool answered() const { return reply != nullptr; }

  static int Take(sd_bus_message* reply, void* call, sd_bus_error*) {
    static_cast<Call*>(call)->reply = sd_bus_message_ref(reply);
    return 1;
  }
};

BusConnection::BusConnection(sd_bus* bus, Which which, Deadline deadline)
    : bus_(bus), which_(which), deadline_(deadline) {}

BusConnection::BusConnection(BusConnection&& other) noexcept
    : bus_(other.bus_),
      which_(other.which_),
      deadline_(other.deadline_),
      call_(std::move(other.call_)) {
  other.bus_ = nullptr;
}

std::optional<BusConnection> BusConnection::open(Which which, Deadline deadline) {
  sd_bus* bus = nullptr;
  int (*const connect)(sd_bus**) = which == Which::System ? &sd_bus_open_system : &sd_bus_open_user;
  const int opened = connect(&bus);
  if (opened < 0 || !bus) return std::nullopt;
  BusConnection connection(bus, which, deadline);
  // The handshake (authentication and Hello) runs here, bounded by the deadline: sd-bus's own
  // wait for it would last up to its authentication timeout.
  if (connection.runUntil([bus] { return sd_bus_is_ready(bus) != 0; }) && connection.ready()) {
    return connection;
  }
  if (sd_bus_is_open(bus) > 0) return connection;  // the handshake goes on
  return std::nullopt;
}

BusConnection::~BusConnection() {
  call_.reset();  // its slot holds the bus
  // Not sd_bus_flush_close_unref: flushing waits, with no limit, for a handshake that a hung
  // bus never completes. A call still on its way is abandoned with the connection.
  if (bus_) sd_bus_close_unref(bus_);
}

bool BusConnection::ready() const {
  return bus_ && sd_bus_is_ready(bus_) > 0;
}

bool BusConnection::busy() {
  if (!bus_) return false;
  for (;;) {
    const int processed = sd_bus_process(bus_, nullptr);
    if (processed < 0) return false;
    if (processed == 0) break;
  }
  if (sd_bus_is_open(bus_) <= 0) return false;
  if (!ready()) return true;
  return call_ && !call_->answered();
}

template <typename Condition>
bool BusConnection::runUntil(Condition done) {
  for (;;) {
    if (done()) return true;
    const int processed = sd_bus_process(bus_, nullptr);
    if (processed < 0) return false;
    if (processed > 0) continue;
    const std::uint64_t left = MicrosecondsLeft(deadline_);
    if (left == 0 || sd_bus_wait(bus_, left) < 0) return false;
  }
}

sd_bus_message* BusConnection::newCall(const BusMethod& method) {
  sd_bus_message* message = nullptr;
  if (!bus_ || sd_bus_message_new_method_call(bus_, &message, method.service, method.path,
                                              method.interface, method.member) < 0) {
    return nullptr;
  }
  sd_bus_message_set_auto_start(message, method.autoStart ? 1 : 0);
  return message;
}

BusReply BusConnection::send(sd_bus_message* message) {
  BusReply result;
  if (!ready() || (call_ && !call_->answered()) || MicrosecondsLeft(deadline_) == 0) {
    sd_bus_message_unref(message);
    return result;
  }
  // Sent without a timeout of sd-bus's own: the wait below ends at the deadline, and an answer
  // that comes later still arrives at the call, which busy() sees.
  auto call = std::make_unique<Call>();
  const int sent =
      sd_bus_call_async(bus_, &call->slot, message, &Call::Take, call.get(), UINT64_MAX);
  sd_bus_message_unref(message);
  if (sent < 0) return result;
  call_ = std::move(call);
  if (!runUntil([this] { return call_->answered(); })) return result;  // still on its way

  const std::unique_ptr<Call> answered = std::move(call_);
  const sd_bus_error* error = sd_bus_message_get_error(answered->reply);
  if (!error) {
    result.kind = BusReply::Kind::Ok;
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(answered->reply, &type, &contents) > 0 &&
        (type == SD_BUS_TYPE_STRING || type == SD_BUS_TYPE_OBJECT_PATH)) {
      const char* text = nullptr;
      if (sd_bus_message_read_basic(answered->reply, type, &text) > 0 && text) result.text = text;
    }
  } else if (sd_bus_error_get_errno(error) != ETIMEDOUT) {
    // A timeout that the bus itself reports, or a connection that ended before the answer,
    // counts as no answer at all.
    result.error = error->name;
    result.kind = Absent(result.error) ? BusReply::Kind::Absent : BusReply::Kind::Refused;
  }
  return result;
}

}  // namespace platform::os

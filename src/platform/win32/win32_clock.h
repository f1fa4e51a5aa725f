// The local wall clock on Win32: GetLocalTime.
#pragma once

#include "platform/clock.h"

namespace platform::win32 {

class Win32Clock final : public Clock {
 public:
  LocalDateTime now() const override;
};

}  // namespace platform::win32

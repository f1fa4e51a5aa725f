// Files through POSIX calls; a path's bytes are used as they are.
#pragma once

#include "platform/files.h"

namespace platform::os {

class PosixFiles final : public Files {
 public:
  std::unique_ptr<ReadOnlyFile> openForReading(const std::string& path) const override;
};

}  // namespace platform::os

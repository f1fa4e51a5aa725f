// Files through the Win32 API: the UTF-8 path converted to UTF-16 for CreateFileW, so that any
// file the user can pick can be opened whatever the system's ANSI code page; reads at offsets
// with ReadFile.
#pragma once

#include "platform/files.h"

namespace platform::win32 {

class Win32Files final : public Files {
 public:
  std::unique_ptr<ReadOnlyFile> openForReading(const std::string& path) const override;
};

}  // namespace platform::win32

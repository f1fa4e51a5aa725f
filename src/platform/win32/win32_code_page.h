// The Chinese ANSI code page through WideCharToMultiByte with code page 936, whatever the
// system's own ANSI code page is.
#pragma once

#include "platform/ansi_text.h"

namespace platform::win32 {

class Win32CodePage final : public AnsiCodePage {
 public:
  std::size_t characterBytes(std::string_view utf8Character) const override;
};

}  // namespace platform::win32

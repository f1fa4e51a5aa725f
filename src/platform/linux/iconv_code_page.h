// The Chinese ANSI code page through glibc's iconv (its "GBK").
#pragma once

#include "platform/ansi_text.h"

namespace platform::os {

class IconvCodePage final : public AnsiCodePage {
 public:
  std::size_t characterBytes(std::string_view utf8Character) const override;
};

}  // namespace platform::os

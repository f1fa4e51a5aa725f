// The program's texts are UTF-8; Windows takes UTF-16 at its W functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

// Nothing when the bytes are not UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace platform::win32

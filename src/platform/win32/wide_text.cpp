/*
 * Converts between UTF-8 and UTF-16 with two calls each: the first, with no output buffer, returns
 * the length needed, and the second fills a string made that long.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform::win32 {

std::optional<std::wstring> WideFromUtf8(std::string_view utf8) {
  // Empty input is answered here, because a zero length would make the conversion call report
  // failure.
  if (utf8.empty()) return std::wstring();
  const int length = static_cast<int>(utf8.size());
  const int wide =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  // Zero means the bytes are not valid UTF-8, as MB_ERR_INVALID_CHARS makes the call fail.
  if (wide <= 0) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, text.data(), wide);
  return text;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace platform::win32

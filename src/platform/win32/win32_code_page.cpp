#include "platform/win32/win32_code_page.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

constexpr UINT kChineseAnsi = 936;

}  // namespace

std::size_t Win32CodePage::characterBytes(std::string_view utf8Character) const {
  const std::optional<std::wstring> wide = WideFromUtf8(utf8Character);
  if (!wide || wide->empty()) return 1;
  char out[8];
  BOOL lacking = FALSE;
  // No best fit: a character the code page lacks becomes "?" rather than a look-alike, as with
  // the Linux program's converter.
  const int bytes =
      WideCharToMultiByte(kChineseAnsi, WC_NO_BEST_FIT_CHARS, wide->data(),
                          static_cast<int>(wide->size()), out, sizeof out, "?", &lacking);
  if (bytes <= 0 || lacking) return 1;  // a surrogate pair would otherwise count two "?"
  return static_cast<std::size_t>(bytes);
}

}  // namespace platform::win32

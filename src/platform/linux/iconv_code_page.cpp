/*
 * Counts the bytes one UTF-8 character takes in GBK by converting it through a single shared iconv
 * converter, used by one caller at a time under a mutex.
 */
#include "platform/linux/iconv_code_page.h"

#include <iconv.h>

#include <mutex>

namespace platform::os {

std::size_t IconvCodePage::characterBytes(std::string_view utf8Character) const {
  static std::mutex mutex;  // one converter, its state reset for every character
  static const iconv_t converter = iconv_open("GBK", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 2;
  std::lock_guard lock(mutex);
  // Resets the converter's shift state so no earlier character affects this one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char out[8];
  char* in = const_cast<char*>(utf8Character.data());
  std::size_t inLeft = utf8Character.size();
  char* outPointer = out;
  std::size_t outLeft = sizeof out;
  // A character that cannot be converted counts as one byte.
  if (iconv(converter, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) {
    return 1;
  }
  return sizeof out - outLeft;
}

}  // namespace platform::os

#include "platform/ansi_text.h"

namespace platform {
namespace {

// The length in bytes of the UTF-8 sequence that starts with this byte; 1 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

std::string CutToAnsiBytes(std::string_view utf8, std::size_t limit, const AnsiCodePage& codePage) {
  std::size_t taken = 0;  // bytes of utf8 kept
  std::size_t ansi = 0;   // their length in the code page
  while (taken < utf8.size()) {
    std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[taken]));
    if (taken + length > utf8.size()) length = 1;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(utf8[taken + i]) & 0xC0) != 0x80) length = 1;
    }
    const std::size_t bytes = length == 1 ? 1 : codePage.characterBytes(utf8.substr(taken, length));
    if (ansi + bytes > limit) break;
    ansi += bytes;
    taken += length;
  }
  return std::string(utf8.substr(0, taken));
}

}  // namespace platform

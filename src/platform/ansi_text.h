// Lengths in the Chinese ANSI code page (936, GBK), where the program's fixed limits are counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The code page as the platform knows it.
class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;
  // The bytes that one character, given as its UTF-8 sequence, takes in the code page: 1 or 2;
  // 1 for a character the code page lacks, which becomes the one byte "?".
  virtual std::size_t characterBytes(std::string_view utf8Character) const = 0;
};

// The longest start of a UTF-8 text whose form in the code page takes at most `limit` bytes, cut
// before a character rather than through it. Bytes that are not UTF-8 count one each and are
// kept as they are.
std::string CutToAnsiBytes(std::string_view utf8, std::size_t limit, const AnsiCodePage& codePage);

}  // namespace platform

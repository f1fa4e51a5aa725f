// PNG or JPEG, told apart by their signatures.
#include "platform/image.h"

namespace platform {

std::optional<Image> DecodePicture(std::span<const unsigned char> bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return DecodeJpeg(bytes);
  }
  return DecodePng(bytes);
}

}  // namespace platform

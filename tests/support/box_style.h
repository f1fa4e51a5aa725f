// What a box was asked to look like, as one value to compare: its buttons, icon and modality.
#pragma once

#include "platform/message_box_backend.h"

namespace testing_support {

struct BoxStyle {
  platform::MessageButtons buttons;
  platform::MessageIcon icon;
  platform::MessageModality modality;
  friend bool operator==(const BoxStyle&, const BoxStyle&) = default;
};

inline BoxStyle StyleOf(const platform::MessageBoxRequest& request) {
  return {request.buttons, request.icon, request.modality};
}

// The program's two styles: 4 (a question answered Yes or No) and 64 (a notice), task-modal.
inline constexpr BoxStyle kYesNoQuestion{platform::MessageButtons::YesNo,
                                         platform::MessageIcon::None,
                                         platform::MessageModality::Application};
inline constexpr BoxStyle kInformation{platform::MessageButtons::Ok,
                                       platform::MessageIcon::Information,
                                       platform::MessageModality::Application};

}  // namespace testing_support

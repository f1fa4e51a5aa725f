/*
 * Turns a numeric message-box style into a platform request, and the platform's answer back into a
 * number. The low four bits choose the buttons, the next four bits choose the icon, and a
 * system-modal bit chooses the modality. ShowMessageBox passes both conversions through the
 * backend.
 */
#include "services/message_box.h"

#include <string>

namespace services {
namespace {

platform::MessageButtons ButtonsOf(int style) {
  // Codes 0 and 6 to 15 fall back to a single OK button.
  switch (style & 0xF) {
    case 1:
      return platform::MessageButtons::OkCancel;
    case 2:
      return platform::MessageButtons::AbortRetryIgnore;
    case 3:
      return platform::MessageButtons::YesNoCancel;
    case 4:
      return platform::MessageButtons::YesNo;
    case 5:
      return platform::MessageButtons::RetryCancel;
    default:
      return platform::MessageButtons::Ok;
  }
}

platform::MessageIcon IconOf(int style) {
  // For example, a style of 0x24 gives the Question icon here and YesNo buttons above.
  switch (style & 0xF0) {
    case 0x10:
      return platform::MessageIcon::Stop;
    case 0x20:
      return platform::MessageIcon::Question;
    case 0x30:
      return platform::MessageIcon::Exclamation;
    case 0x40:
      return platform::MessageIcon::Information;
    default:
      return platform::MessageIcon::None;
  }
}

int AnswerNumber(platform::MessageAnswer answer) {
  switch (answer) {
    case platform::MessageAnswer::Cancel:
      return kAnswerCancel;
    case platform::MessageAnswer::Abort:
      return kAnswerAbort;
    case platform::MessageAnswer::Retry:
      return kAnswerRetry;
    case platform::MessageAnswer::Ignore:
      return kAnswerIgnore;
    case platform::MessageAnswer::Yes:
      return kAnswerYes;
    case platform::MessageAnswer::No:
      return kAnswerNo;
    case platform::MessageAnswer::Ok:
    // A box closed with no answer counts as OK.
    case platform::MessageAnswer::None:
      return kAnswerOk;
  }
  // Reached only for a value outside the enumerators.
  return kAnswerOk;
}

}  // namespace

platform::MessageBoxRequest MakeMessageBoxRequest(std::string_view text, int style,
                                                  std::string_view caption) {
  // Without the system-modal bit, the task-modal bit is added; the modality below reads only the
  // system-modal bit.
  if ((style & kStyleSystemModal) == 0) style |= kStyleTaskModal;
  platform::MessageBoxRequest request;
  request.text = std::string(text);
  // An empty caption gets the default caption.
  request.caption = std::string(caption.empty() ? kDefaultCaption : caption);
  request.buttons = ButtonsOf(style);
  request.icon = IconOf(style);
  request.modality = (style & kStyleSystemModal) != 0 ? platform::MessageModality::System
                                                      : platform::MessageModality::Application;
  return request;
}

int ShowMessageBox(platform::MessageBoxBackend& backend, std::string_view text, int style,
                   std::string_view caption) {
  return AnswerNumber(backend.show(MakeMessageBoxRequest(text, style, caption)));
}

}  // namespace services

/*
 * Maps a MessageBoxRequest to MessageBoxW's MB_ flags, and maps MessageBoxW's ID result back to a
 * MessageAnswer. show converts the UTF-8 text and caption to UTF-16 and shows the box with no
 * owner.
 */
#include "platform/win32/win32_message_box.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

UINT ButtonsFlag(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return MB_OK;
    case MessageButtons::OkCancel:
      return MB_OKCANCEL;
    case MessageButtons::AbortRetryIgnore:
      return MB_ABORTRETRYIGNORE;
    case MessageButtons::YesNoCancel:
      return MB_YESNOCANCEL;
    case MessageButtons::YesNo:
      return MB_YESNO;
    case MessageButtons::RetryCancel:
      return MB_RETRYCANCEL;
  }
  // Reached only with a value outside the enum, which falls back to a single OK button.
  return MB_OK;
}

UINT IconFlag(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return 0;
    case MessageIcon::Stop:
      return MB_ICONSTOP;
    case MessageIcon::Question:
      return MB_ICONQUESTION;
    case MessageIcon::Exclamation:
      return MB_ICONEXCLAMATION;
    case MessageIcon::Information:
      return MB_ICONINFORMATION;
  }
  // A value outside the enum gets no icon.
  return 0;
}

}  // namespace

UINT MessageBoxFlags(const MessageBoxRequest& request) {
  // Any modality other than System is task-modal.
  const UINT modality = request.modality == MessageModality::System ? MB_SYSTEMMODAL : MB_TASKMODAL;
  return ButtonsFlag(request.buttons) | IconFlag(request.icon) | modality;
}

MessageAnswer AnswerOf(int result) {
  switch (result) {
    case IDOK:
      return MessageAnswer::Ok;
    case IDCANCEL:
      return MessageAnswer::Cancel;
    case IDABORT:
      return MessageAnswer::Abort;
    case IDRETRY:
      return MessageAnswer::Retry;
    case IDIGNORE:
      return MessageAnswer::Ignore;
    case IDYES:
      return MessageAnswer::Yes;
    case IDNO:
      return MessageAnswer::No;
    default:
      // Zero, which MessageBoxW returns when the box cannot be shown, also ends here.
      return MessageAnswer::None;
  }
}

MessageAnswer Win32MessageBoxes::show(const MessageBoxRequest& request) {
  // Text or a caption that is not valid UTF-8 is shown empty rather than failing the request.
  const std::wstring text = WideFromUtf8(request.text).value_or(L"");
  const std::wstring caption = WideFromUtf8(request.caption).value_or(L"");
  return AnswerOf(MessageBoxW(nullptr, text.c_str(), caption.c_str(), MessageBoxFlags(request)));
}

}  // namespace platform::win32

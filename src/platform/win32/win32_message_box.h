// The message box on Win32: MessageBoxW with no owner, task-modal unless the request asks for
// the system-modal kind, so that every window of the program is disabled while it is open and its
// own loop goes on delivering the program's timer ticks.
#pragma once

#include <windows.h>

#include "platform/message_box_backend.h"

namespace platform::win32 {

// The MB_ flags a request goes out with.
UINT MessageBoxFlags(const MessageBoxRequest& request);
// The answer of MessageBoxW's result (IDOK ... IDNO); any other button is None.
MessageAnswer AnswerOf(int result);

class Win32MessageBoxes final : public MessageBoxBackend {
 public:
  MessageAnswer show(const MessageBoxRequest& request) override;
};

}  // namespace platform::win32

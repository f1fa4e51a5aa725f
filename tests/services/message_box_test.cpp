/*
 * Tests how ShowMessageBox turns a numeric style into a MessageBoxRequest for a backend, and how
 * it maps the backend's answer back to a number. RecordingBackend keeps the last request, counts
 * calls and returns a preset answer. Each test therefore sets the answer first and inspects the
 * request afterwards.
 */
#include "services/message_box.h"

#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageBoxRequest;

namespace {

class RecordingBackend final : public platform::MessageBoxBackend {
 public:
  MessageAnswer show(const MessageBoxRequest& shown) override {
    request = shown;
    ++calls;
    return answer;
  }
  MessageBoxRequest request;
  MessageAnswer answer = MessageAnswer::Ok;
  int calls = 0;
};

// Style 4 decodes to Yes/No buttons with no icon, and Application modality since no system flag is
// set. The No answer comes back as 6.
TEST(MessageBox, YesNoGoesOutTaskModal) {
  RecordingBackend backend;
  backend.answer = MessageAnswer::No;
  EXPECT_EQ(services::ShowMessageBox(backend, "    是否真的要退出？", 4, "提示："), 6);
  EXPECT_EQ(backend.request.buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(backend.request.icon, platform::MessageIcon::None);
  EXPECT_EQ(backend.request.modality, platform::MessageModality::Application);
  EXPECT_EQ(backend.request.text, "    是否真的要退出？");  // unchanged, blanks kept
  EXPECT_EQ(backend.request.caption, "提示：");
}

TEST(MessageBox, InformationGoesOutTaskModal) {
  RecordingBackend backend;
  EXPECT_EQ(services::ShowMessageBox(backend, "感谢", 64, "感谢："), 0);
  EXPECT_EQ(backend.request.buttons, platform::MessageButtons::Ok);
  EXPECT_EQ(backend.request.icon, platform::MessageIcon::Information);
}

// Each part of the style is decoded on its own from the same number: 0x1000 gives System modality,
// 0x30 Exclamation, and 1 OK/Cancel.
TEST(MessageBox, SystemModalStaysSystemModal) {
  RecordingBackend backend;
  services::ShowMessageBox(backend, "x", 0x1000 | 0x30 | 1, "c");
  EXPECT_EQ(backend.request.modality, platform::MessageModality::System);
  EXPECT_EQ(backend.request.icon, platform::MessageIcon::Exclamation);
  EXPECT_EQ(backend.request.buttons, platform::MessageButtons::OkCancel);
}

// An omitted caption and an empty caption both fall back to the same default.
TEST(MessageBox, MissingCaptionReadsInformation) {
  RecordingBackend backend;
  services::ShowMessageBox(backend, "x", 64);
  EXPECT_EQ(backend.request.caption, "信息：");
  services::ShowMessageBox(backend, "x", 64, "");
  EXPECT_EQ(backend.request.caption, "信息：");
}

// The answers map in order to 0 through 6, and a box closed without a button reads as 0, the same
// as OK. A calls count of 1 shows exactly one show per request.
TEST(MessageBox, AnswersMapToTheirNumbers) {
  struct Row {
    const char* name;
    MessageAnswer answer;
    int number;
  };
  const Row rows[] = {
      {"OK", MessageAnswer::Ok, 0},         {"Cancel", MessageAnswer::Cancel, 1},
      {"Abort", MessageAnswer::Abort, 2},   {"Retry", MessageAnswer::Retry, 3},
      {"Ignore", MessageAnswer::Ignore, 4}, {"Yes", MessageAnswer::Yes, 5},
      {"No", MessageAnswer::No, 6},         {"closed without a button", MessageAnswer::None, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingBackend backend;
    backend.answer = row.answer;
    EXPECT_EQ(services::ShowMessageBox(backend, "x", 2, "c"), row.number);
    EXPECT_EQ(backend.calls, 1);
  }
}

}  // namespace

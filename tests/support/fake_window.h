// A window of the form layer held in plain maps, for logic that needs no display. As strict as
// the real window: it has the controls and menu items of its form and no others, and a name the
// form does not have ends the test with a message naming it. Timers record their restarts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace testing_support {

class FakeWindow final : public platform::Window {
 public:
  using Position = platform::WindowPosition;
  struct Control {
    platform::ControlKind kind = platform::ControlKind::Label;
    std::string text;
    bool disabled = false;
    bool ticked = false;
    bool visible = true;
    int period = 0;
    int restarts = 0;
    std::string fileName;
  };

  // A window in the initial state of a form: its texts, ticks, disabled marks and menu items.
  explicit FakeWindow(platform::WindowForm form) : form_(std::move(form)) {
    for (const platform::ControlForm& control : form_.controls) {
      Control& made = controls_[control.name];
      made.kind = control.kind;
      made.text = control.text;
      made.disabled = control.disabled;
      made.ticked = control.ticked;
      made.visible = control.visible;
      made.period = control.period;
      if (control.dialog) made.fileName = control.dialog->fileName;
    }
    for (const platform::MenuItemForm& item : form_.menu) {
      if (item.caption != "-") items_[item.caption] = item.visible;
    }
    stored_ = form_.position;
  }

  const platform::WindowForm& form() const override { return form_; }
  std::string text(std::string_view name) const override { return at(name).text; }
  void setText(std::string_view name, std::string_view text) override { at(name).text = text; }
  std::string caption(std::string_view name) const override { return at(name).text; }
  void setCaption(std::string_view name, std::string_view text) override { at(name).text = text; }
  bool disabled(std::string_view name) const override { return at(name).disabled; }
  void setDisabled(std::string_view name, bool value) override {
    at(name).disabled = value;
    log.push_back((value ? "disable " : "enable ") + std::string(name));
  }
  bool ticked(std::string_view name) const override { return at(name).ticked; }
  void setTicked(std::string_view name, bool value) override { at(name).ticked = value; }
  bool controlVisible(std::string_view name) const override { return at(name).visible; }
  int period(std::string_view name) const override { return at(name).period; }
  // As on the real window, only a timer has a period to restart.
  void restartTimer(std::string_view name, int milliseconds) override {
    Control& timer = at(name);
    if (timer.kind != platform::ControlKind::Timer) return;
    timer.period = milliseconds;
    ++timer.restarts;
    log.push_back("period " + std::string(name) + " " + std::to_string(milliseconds));
  }
  std::string fileName(std::string_view name) const override { return at(name).fileName; }
  // The dialog answers with the next scripted choice: a path is confirmed, nullopt cancels.
  bool openFileDialog(std::string_view name) override {
    Control& dialog = at(name);
    if (dialog.kind != platform::ControlKind::FileDialog) return false;
    log.push_back("dialog " + std::string(name));
    if (whileDialogOpen) whileDialogOpen();
    if (dialogChoices.empty() || !dialogChoices.front()) {
      if (!dialogChoices.empty()) dialogChoices.erase(dialogChoices.begin());
      return false;
    }
    dialog.fileName = *dialogChoices.front();
    dialogChoices.erase(dialogChoices.begin());
    return true;
  }
  bool menuItemVisible(std::string_view caption) const override { return item(caption); }
  void setMenuItemVisible(std::string_view caption, bool value) override {
    item(caption) = value;
    log.push_back(std::string("item ") + std::string(caption) + (value ? " shown" : " hidden"));
  }
  // The window operations, with the rules of the form layer: the first show follows the stored
  // position, a position acts only on a visible window, a minimised window reads minimised.
  // The log gives positions by their numbers: 0 normal, 1 centred, 2 minimised, 3 maximised.
  bool visible() const override { return visible_; }
  void show() override {
    log.push_back("show");
    if (firstShow_ && stored_ == Position::Minimised) state_ = Position::Minimised;
    if (firstShow_ && stored_ == Position::Maximised) state_ = Position::Maximised;
    firstShow_ = false;
    visible_ = true;
  }
  void hide() override {
    log.push_back("hide");
    visible_ = false;
  }
  void setPosition(Position position) override {
    stored_ = position;
    log.push_back("position " + std::to_string(static_cast<int>(stored_)));
    if (visible_) state_ = stored_ == Position::Centred ? Position::Normal : stored_;
  }
  Position position() const override { return state_; }
  void minimiseFromOutside() { state_ = Position::Minimised; }  // as the task bar would
  Position storedPosition() const { return stored_; }
  void setTrayIcon(std::span<const unsigned char> image, std::string_view tip) override {
    if (image.empty()) {
      if (tray_) log.push_back("tray removed");
      tray_ = false;
      return;
    }
    log.push_back(tray_ ? "tray changed" : "tray added");
    tray_ = true;
    tip_ = tip;
  }
  bool hasTrayIcon() const override { return tray_; }
  const std::string& tip() const { return tip_; }
  void popUpMenu(std::string_view caption) override {
    item(caption);
    log.push_back("popup " + std::string(caption));
  }
  void requestDestroy() override { ++destroyRequests; }
  bool destroyPending() const override { return destroyRequests > 0; }
  void bringToFront() override { log.push_back("front"); }
  void requestClose() override { ++closeRequests; }

  // A control of the form.
  Control& at(std::string_view name) const {
    auto found = controls_.find(name);
    if (found == controls_.end()) Unknown("control", name);
    return found->second;
  }

  int destroyRequests = 0;
  int closeRequests = 0;
  std::vector<std::string> log;  // the window, menu, timer and enabling operations, in order
  std::vector<std::optional<std::string>> dialogChoices;
  std::function<void()> whileDialogOpen;

 private:
  [[noreturn]] static void Unknown(const char* what, std::string_view name) {
    std::fprintf(stderr, "FakeWindow: no %s named \"%.*s\" in this window\n", what,
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  bool& item(std::string_view caption) const {
    auto found = items_.find(caption);
    if (found == items_.end()) Unknown("menu item", caption);
    return found->second;
  }

  platform::WindowForm form_;
  mutable std::map<std::string, Control, std::less<>> controls_;
  mutable std::map<std::string, bool, std::less<>> items_;  // menu items: visible
  bool visible_ = false;
  bool firstShow_ = true;
  Position stored_ = Position::Centred;
  Position state_ = Position::Normal;  // never centred
  bool tray_ = false;
  std::string tip_;
};

}  // namespace testing_support

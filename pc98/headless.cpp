// The headless backend: the machine driven by its input script.
//
// The script is one timeline with a single walking position. A mouse poll
// spends one poll of the current mouse item; once those are spent it walks
// to the next mouse item, handing the key, type and hold items it passes to
// the keyboard. A key or line read walks to the next item that can satisfy
// it; mouse items it passes set the pointer and buttons. Running off the end
// while the program waits for input ends the run.
#include <string>
#include <utility>

#include "pc98/machine_services.h"
#include "pc98/script.h"

namespace pc98 {
namespace {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(const MachineServices& io, std::vector<ScriptItem> items) : io_(io), items_(std::move(items)) {}

  const char* name() const override { return "headless"; }

  bool open_pointer() override { return true; }

  void before_poll() override {
    if (polls_left_ > 0) {
      --polls_left_;
      return;
    }
    while (pos_ < items_.size() && items_[pos_].kind != ScriptItem::Kind::mouse) {
      pass(items_[pos_], std::string::npos);
      ++pos_;
      key_at_ = 0;
    }
    if (pos_ == items_.size()) end_used_up(io_);
    const ScriptItem& item = items_[pos_++];
    polls_left_ = item.polls - 1;
    // The queue holds no mouse events of ours here, so these events describe
    // exactly the item's state for the poll that follows: a button is
    // pressed or released where the driver has it otherwise.
    MachineFrame now;
    io_.frame(&now);
    io_.add_pointer(item.x, item.y);
    if (now.mouse->left != item.left) io_.add_button(MouseButton::left, item.left);
    if (now.mouse->right != item.right) io_.add_button(MouseButton::right, item.right);
  }

  void wait_input(InputNeed need) override {
    for (;;) {
      if (pos_ == items_.size()) end_used_up(io_);
      const ScriptItem& item = items_[pos_];
      if (item.kind == ScriptItem::Kind::mouse) {
        // Passed: the pointer and buttons become the item's, as the key
        // read that waits applies all mouse input at once.
        ++pos_;
        io_.add_pointer(item.x, item.y);
        io_.add_button(MouseButton::left, item.left);
        io_.add_button(MouseButton::right, item.right);
        polls_left_ = 0;
        continue;
      }
      if (item.kind == ScriptItem::Kind::key) {
        // One key of the item; the item is left when its last key is gone.
        pass(item, 1);
        if (++key_at_ >= item.text.size()) {
          ++pos_;
          key_at_ = 0;
        }
        return;
      }
      ++pos_;
      pass(item, std::string::npos);
      if (item.kind == ScriptItem::Kind::type && need == InputNeed::line) return;
      if (item.kind == ScriptItem::Kind::step) return;  // taken while the program waits
    }
  }

 private:
  // Hands a key, type or hold item to the keyboard: of a key item, up to
  // `keys` of the keys not handed on yet.
  void pass(const ScriptItem& item, size_t keys) {
    switch (item.kind) {
      case ScriptItem::Kind::key: {
        const size_t end = keys >= item.text.size() - key_at_ ? item.text.size() : key_at_ + keys;
        for (size_t i = key_at_; i < end; ++i) io_.add_script_key(static_cast<uint8_t>(item.text[i]), item.held);
        break;
      }
      case ScriptItem::Kind::type:
        io_.add_typed_line(item.text.data(), item.text.size());
        break;
      case ScriptItem::Kind::hold:
        io_.add_held_keys(item.held);
        break;
      case ScriptItem::Kind::step:
        io_.add_step_key(item.step);
        break;
      case ScriptItem::Kind::mouse:
        break;
    }
  }

  const MachineServices& io_;
  std::vector<ScriptItem> items_;
  size_t pos_ = 0;
  size_t key_at_ = 0;  // keys of the key item at pos_ already handed on
  int polls_left_ = 0;  // polls left of the mouse item last reached
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const MachineServices& io, std::vector<ScriptItem> items) {
  return std::make_unique<HeadlessBackend>(io, std::move(items));
}

}  // namespace pc98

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

#include "pc98/machine.h"
#include "pc98/script.h"

namespace pc98 {
namespace {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptItem> items) : items_(std::move(items)) {}

  const char* name() const override { return "headless"; }

  bool open_pointer(Machine&) override { return true; }

  void before_poll(Machine& m) override {
    if (polls_left_ > 0) {
      --polls_left_;
      return;
    }
    while (pos_ < items_.size() && items_[pos_].kind != ScriptItem::Kind::Mouse) {
      pass(m, items_[pos_], std::string::npos);
      ++pos_;
      key_at_ = 0;
    }
    if (pos_ == items_.size()) m.input_used_up();
    const ScriptItem& item = items_[pos_++];
    polls_left_ = item.polls - 1;
    // The queue holds no mouse events of ours here, so these events describe
    // exactly the item's state for the poll that follows.
    InputEvent move;
    move.type = InputEvent::Type::PointerMoved;
    move.x = item.x;
    move.y = item.y;
    m.events.push_back(move);
    push_button(m, MouseButton::Left, m.mouse.left, item.left);
    push_button(m, MouseButton::Right, m.mouse.right, item.right);
  }

  void wait_input(Machine& m, InputNeed need) override {
    for (;;) {
      if (pos_ == items_.size()) m.input_used_up();
      const ScriptItem& item = items_[pos_];
      if (item.kind == ScriptItem::Kind::Mouse) {
        ++pos_;
        m.mouse.apply_pointer(item.x, item.y);
        m.mouse.left = item.left;
        m.mouse.right = item.right;
        polls_left_ = 0;
        continue;
      }
      if (item.kind == ScriptItem::Kind::Key) {
        // One key of the item; the item is left when its last key is gone.
        pass(m, item, 1);
        if (++key_at_ >= item.text.size()) {
          ++pos_;
          key_at_ = 0;
        }
        return;
      }
      ++pos_;
      pass(m, item, std::string::npos);
      if (item.kind == ScriptItem::Kind::Type && need == InputNeed::Line) return;
    }
  }

 private:
  static void push_button(Machine& m, MouseButton b, bool now, bool wanted) {
    if (now == wanted) return;
    InputEvent e;
    e.type = wanted ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
    e.button = b;
    m.events.push_back(e);
  }

  // Hands a key, type or hold item to the keyboard: of a key item, up to
  // `keys` of the keys not handed on yet.
  void pass(Machine& m, const ScriptItem& item, size_t keys) {
    switch (item.kind) {
      case ScriptItem::Kind::Key: {
        InputEvent e;
        e.type = InputEvent::Type::KeyByte;
        e.with_held = true;
        e.held = item.held;
        e.lines_before = m.lines_typed;
        const size_t end = keys >= item.text.size() - key_at_ ? item.text.size() : key_at_ + keys;
        for (size_t i = key_at_; i < end; ++i) {
          e.byte = static_cast<uint8_t>(item.text[i]);
          m.events.push_back(e);
        }
        break;
      }
      case ScriptItem::Kind::Type:
        m.type_line(item.text);
        break;
      case ScriptItem::Kind::Hold: {
        InputEvent e;
        e.type = InputEvent::Type::HeldSet;
        e.held = item.held;
        m.events.push_back(e);
        break;
      }
      case ScriptItem::Kind::Mouse:
        break;
    }
  }

  std::vector<ScriptItem> items_;
  size_t pos_ = 0;
  size_t key_at_ = 0;  // keys of the key item at pos_ already handed on
  int polls_left_ = 0;  // polls left of the mouse item last reached
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(std::vector<ScriptItem> items) {
  return std::make_unique<HeadlessBackend>(std::move(items));
}

}  // namespace pc98

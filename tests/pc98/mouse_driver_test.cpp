// The mouse driver's polls over the input queue: no press or release is
// lost, the pointer stays in its range, key events are left to the keyboard.
#include <gtest/gtest.h>

#include "pc98/input.h"

using pc98::InputEvent;
using pc98::MouseButton;
using pc98::MouseDriver;

namespace {

// Builds a pointer event with the coordinates exactly as given, so the range tests can queue
// positions off the screen such as (700, -3) and leave the clamping to the driver.
InputEvent move(int x, int y) {
  InputEvent e;
  e.type = InputEvent::Type::pointer_moved;
  e.x = x;
  e.y = y;
  return e;
}

InputEvent button(MouseButton b, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::button_down : InputEvent::Type::button_up;
  e.button = b;
  return e;
}

InputEvent key_byte(uint8_t b) {
  InputEvent e;
  e.type = InputEvent::Type::key_byte;
  e.byte = b;
  return e;
}

// What one poll reported. The defaulted comparison covers all four fields, so a single EXPECT_EQ
// also catches a wrong position or the other button changing.
struct State {
  int x, y;
  bool left, right;
  bool operator==(const State&) const = default;
};

// Lets gtest print a failed comparison readably: a left press at (10, 20) appears as "(10,20 L1
// R0)".
std::ostream& operator<<(std::ostream& o, const State& s) {
  return o << "(" << s.x << "," << s.y << " L" << s.left << " R" << s.right << ")";
}

// Takes the queue by reference because events one poll leaves behind must still be there for the
// next call.
State poll(MouseDriver& d, std::deque<InputEvent>& q) {
  State s{};
  d.poll(q, s.x, s.y, s.left, s.right);
  return s;
}

constexpr auto L = MouseButton::left;
constexpr auto R = MouseButton::right;

}  // namespace

// The press and the release are two changes of the same button, so the release stays queued for
// the second poll; merged into one poll, the click would vanish. The button not clicked must stay
// up throughout.
TEST(MouseDriver, ClickShorterThanAPollIsDownInOnePollAndUpInTheNext) {
  for (MouseButton b : {L, R}) {
    MouseDriver d;
    std::deque<InputEvent> q = {move(10, 20), button(b, true), button(b, false)};
    State first = poll(d, q);
    State second = poll(d, q);
    bool is_left = b == L;
    EXPECT_EQ(first, (State{10, 20, is_left, !is_left}));
    EXPECT_EQ(second, (State{10, 20, false, false}));
    EXPECT_TRUE(q.empty());
  }
}

// Each of the four changes needs a poll of its own. The fifth poll finds nothing queued and
// repeats the released state.
TEST(MouseDriver, DoubleClickInOnePollTakesFourPolls) {
  MouseDriver d;
  std::deque<InputEvent> q = {button(L, true), button(L, false), button(L, true), button(L, false)};
  std::vector<bool> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(poll(d, q).left);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, false}));
}

// Only a second change of the same button has to wait: one change of each button fits in a single
// poll, in either order.
TEST(MouseDriver, BothButtonsChangingInOnePollAreBothReported) {
  MouseDriver d;
  std::deque<InputEvent> q = {button(L, true), button(R, true)};
  EXPECT_EQ(poll(d, q), (State{0, 0, true, true}));
  q = {button(R, false), button(L, false)};
  EXPECT_EQ(poll(d, q), (State{0, 0, false, false}));
}

TEST(MouseDriver, PositionIsTheOneAtTheChangeReported) {
  // The moves after the release wait with it, so the poll that shows the
  // button down shows where it was down.
  MouseDriver d;
  std::deque<InputEvent> q = {move(1, 1), button(L, true), move(3, 3), button(L, false), move(5, 5)};
  // The poll goes on past the press and takes the move to (3, 3), then stops at the release,
  // leaving that and the move to (5, 5) queued.
  EXPECT_EQ(poll(d, q), (State{3, 3, true, false}));
  EXPECT_EQ(poll(d, q), (State{5, 5, false, false}));
}

// The second press changes nothing, so it uses up no poll: the release already shows in the second
// one.
TEST(MouseDriver, RepeatedStateIsNoChange) {
  MouseDriver d;
  std::deque<InputEvent> q = {button(L, true), button(L, true), button(L, false)};
  EXPECT_TRUE(poll(d, q).left);
  EXPECT_FALSE(poll(d, q).left);
}

TEST(MouseDriver, KeyEventsStayQueuedInOrder) {
  MouseDriver d;
  std::deque<InputEvent> q = {key_byte('a'), button(L, true), key_byte('b'), move(4, 4)};
  // The poll reads past both key bytes to reach the press and the last move, taking out only the
  // mouse events.
  EXPECT_EQ(poll(d, q), (State{4, 4, true, false}));
  // An assertion that ends the test, since the lines below index the queue.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].byte, 'a');
  EXPECT_EQ(q[1].byte, 'b');
}

// The second poll runs on an empty queue, so position and button must come from what the driver
// remembers.
TEST(MouseDriver, NothingQueuedKeepsTheLastState) {
  MouseDriver d;
  std::deque<InputEvent> q = {move(100, 200), button(R, true)};
  poll(d, q);
  EXPECT_EQ(poll(d, q), (State{100, 200, false, true}));
}

struct RangeCase {
  int lo_x, hi_x, lo_y, hi_y;  // as passed
  int px, py;                  // pointer moved to
  int x, y;                    // reported
};

class MouseRange : public ::testing::TestWithParam<RangeCase> {};

// The ranges are set before the move is polled. For example, x 50 in the range 100 to 200 is
// reported as 100, and y 70 in 50 to 60 as 60.
TEST_P(MouseRange, PointerIsClampedToTheRange) {
  const RangeCase& c = GetParam();
  MouseDriver d;
  d.set_range_x(c.lo_x, c.hi_x);
  d.set_range_y(c.lo_y, c.hi_y);
  std::deque<InputEvent> q = {move(c.px, c.py)};
  State s = poll(d, q);
  EXPECT_EQ(s.x, c.x);
  EXPECT_EQ(s.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseRange,
                         ::testing::Values(RangeCase{0, 639, 0, 399, 700, -3, 639, 0},
                                           RangeCase{0, 639, 0, 399, 639, 399, 639, 399},
                                           RangeCase{100, 200, 50, 60, 50, 70, 100, 60},
                                           RangeCase{100, 200, 50, 60, 150, 55, 150, 55},
                                           RangeCase{100, 200, 50, 60, 201, 49, 200, 50},
                                           RangeCase{200, 100, 60, 50, 0, 0, 100, 50},   // given reversed
                                           RangeCase{300, 300, 10, 10, 5, 500, 300, 10},
                                           // a range wider than the screen still keeps it on the screen
                                           RangeCase{-50, 900, -20, 500, 800, -30, 639, 0},
                                           RangeCase{-50, 900, -20, 500, -40, 450, 0, 399}));

// No move is queued after the range changes, so the remembered (600, 390) itself must be brought
// to the nearest corner, (200, 100).
TEST(MouseDriver, NewRangeMovesThePointerInside) {
  MouseDriver d;
  std::deque<InputEvent> q = {move(600, 390)};
  poll(d, q);
  d.set_range_x(10, 200);
  d.set_range_y(20, 100);
  EXPECT_EQ(poll(d, q), (State{200, 100, false, false}));
}

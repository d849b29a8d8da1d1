/*
 * Drives a program's windows with a headless display, a virtual clock and made-up input. Mouse and
 * key helpers put input into the shared user system and then drain the message queue, so its
 * effects are complete when they return. A modal loop does not return to the test, so actions for
 * it are registered beforehand with whenIdle and run from the idle hook when the loop finds
 * nothing to do. The user system is reset at both ends of a harness's life, so two harnesses must
 * not overlap. Problems are reported as non-fatal test failures, and the test runs on.
 */
#include <w16/testing/harness.h>

#include "display/headless.h"
#include "gdi/gdi_objects.h"
#include "kernel/strings_charset.h"
#include "user/user_system.h"

#include <gtest/gtest.h>

#include <w16/clock.h>

#include <cctype>
#include <cstdio>

// Every dialog and control measures its font, so every program driving
// windows loads fontconfig, which keeps a few bytes of its configuration for
// the life of the process. Weak: a test program may say the same itself.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace w16::testing {
namespace {

// Bounds one drain of the queue, so a window that keeps posting to itself fails the test instead
// of hanging it.
constexpr int kMessageLimit = 100000;

user::MouseButton ToButton(Harness::Button b) {
  switch (b) {
    case Harness::Button::Right:
      return user::MouseButton::Right;
    case Harness::Button::Middle:
      return user::MouseButton::Middle;
    default:
      return user::MouseButton::Left;
  }
}

// The key and Shift state that type a character on a US keyboard.
bool KeyFor(char c, WORD& vk, bool& shift) {
  // A character's place in the string is the digit whose key carries it: '%' is at 5, so it is
  // typed as Shift and '5'.
  static const char kShifted[] = ")!@#$%^&*(";
  shift = false;
  if (std::isalpha(static_cast<unsigned char>(c))) {
    vk = WORD(std::toupper(static_cast<unsigned char>(c)));
    shift = std::isupper(static_cast<unsigned char>(c)) != 0;
    return true;
  }
  if (c >= '0' && c <= '9') {
    vk = WORD(c);
    return true;
  }
  for (int i = 0; i < 10; ++i)
    if (c == kShifted[i]) {
      vk = WORD('0' + i);
      shift = true;
      return true;
    }
  struct Oem {
    char plain, shifted;
    WORD vk;
  };
  static const Oem kOem[] = {{';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC},
                             {'-', '_', 0xBD}, {'.', '>', 0xBE}, {'/', '?', 0xBF},
                             {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC},
                             {']', '}', 0xDD}, {'\'', '"', 0xDE}};
  for (const Oem& o : kOem) {
    if (c == o.plain || c == o.shifted) {
      vk = o.vk;
      shift = c == o.shifted;
      return true;
    }
  }
  switch (c) {
    case ' ':
      vk = VK_SPACE;
      return true;
    case '\n':
    case '\r':
      vk = VK_RETURN;
      return true;
    case '\t':
      vk = VK_TAB;
      return true;
    case '\b':
      vk = VK_BACK;
      return true;
    default:
      return false;
  }
}

}  // namespace

Harness::Harness(DWORD start) : clock_(start) {
  user::UserSystem::Reset();
  gdi::SysColor::ResetDefaults();
  display::StartHeadless();
  // The hook is set after the reset, on the system the test will use, and it captures this object,
  // which must therefore stay where it is.
  user::System().queue.SetIdleHook([this] { return onIdle(); });
}

Harness::~Harness() { user::UserSystem::Reset(); }

// Returns the number of messages taken from the queue, WM_QUIT included. The message that passes
// the limit has been removed but is not dispatched.
int Harness::runUntilIdle() {
  int count = 0;
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    if (++count > kMessageLimit) {
      ADD_FAILURE() << "the queue did not become idle within " << kMessageLimit
                    << " messages; the last was 0x" << std::hex << m.message << std::dec
                    << " to window " << WORD(m.hwnd) << "\n"
                    << describeWindows();
      return count;
    }
    // A quit message is dropped, so the messages behind it are still handled.
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return count;
}

// Moves the clock from one due timer to the next instead of in one jump, so each timer is handled
// at its own time. From 1000, advance(250) with a 100 ms timer stops at 1100 and 1200 and ends at
// 1250.
void Harness::advance(DWORD ms) {
  DWORD end = clock_.Now() + ms;
  runUntilIdle();
  while (true) {
    auto due = user::System().timers.NextDue();
    // The signed difference keeps the order right when the tick count wraps: a timer due at 5 with
    // an end of 0xFFFFFFF0 gives 21, so it lies after the end and waits.
    if (!due || LONG(*due - end) > 0) break;
    if (LONG(*due - clock_.Now()) > 0) clock_.AdvanceTo(*due);
    runUntilIdle();
    auto after = user::System().timers.NextDue();
    // A timer still due after the drain would be found again on each pass and the loop would not
    // end.
    if (after && LONG(*after - clock_.Now()) <= 0) {
      ADD_FAILURE() << "a due timer was not served by the queue";
      break;
    }
  }
  clock_.AdvanceTo(end);
  runUntilIdle();
}

void Harness::mouseMove(int x, int y) {
  user::System().input.MouseMove(x, y);
  runUntilIdle();
}

void Harness::mouseDown(int x, int y, Button b) {
  // The pointer is moved first, so the press comes from a cursor already at that place.
  user::System().input.MouseMove(x, y);
  user::System().input.MouseButton(ToButton(b), true, x, y);
  runUntilIdle();
}

void Harness::mouseUp(int x, int y, Button b) {
  user::System().input.MouseButton(ToButton(b), false, x, y);
  runUntilIdle();
}

void Harness::click(int x, int y, Button b) {
  mouseDown(x, y, b);
  mouseUp(x, y, b);
}

// The harness moves no time between the two clicks, so they fall on the same tick unless a handler
// advances the clock.
void Harness::doubleClick(int x, int y, Button b) {
  click(x, y, b);
  click(x, y, b);
}

void Harness::keyDown(WORD vk) {
  user::System().input.Key(vk, true);
  runUntilIdle();
}

void Harness::keyUp(WORD vk) {
  user::System().input.Key(vk, false);
  runUntilIdle();
}

void Harness::key(WORD vk) {
  keyDown(vk);
  keyUp(vk);
}

void Harness::type(const std::string& text) {
  auto& in = user::System().input;
  for (char c : text) {
    WORD vk = 0;
    bool shift = false;
    if (!KeyFor(c, vk, shift)) {
      ADD_FAILURE() << "cannot type character " << int(static_cast<unsigned char>(c));
      continue;
    }
    if (shift) in.Key(VK_SHIFT, true);
    // The Enter key types a carriage return, so a line feed in the text is sent as one.
    char typed = (c == '\n') ? '\r' : c;
    in.Key(vk, true, typed);
    in.Key(vk, false);
    if (shift) in.Key(VK_SHIFT, false);
    runUntilIdle();
  }
}

// Fields left unset in the query match any window, and those set must all hold. The desktop is
// never returned.
std::vector<HWND> Harness::findAll(const WindowQuery& q) const {
  std::vector<HWND> out;
  auto& wm = user::System().windows;
  for (HWND h : wm.AllWindows()) {
    if (h == wm.Desktop()) continue;
    user::Window* w = wm.Find(h);
    if (q.cls && cp1252::CompareNoCase(w->cls->name, *q.cls) != 0) continue;
    if (q.text && w->text != *q.text) continue;
    // An id is compared for child windows only, so a query with an id passes over top-level
    // windows.
    if (q.id && (!w->IsChild() || w->id != WORD(*q.id))) continue;
    if (q.parent && GetParent(h) != *q.parent) continue;
    out.push_back(h);
  }
  return out;
}

HWND Harness::find(const WindowQuery& q) const {
  auto all = findAll(q);
  return all.empty() ? HWND() : all.front();
}

void Harness::whenIdle(std::function<bool()> predicate, std::function<void()> action) {
  steps_.push_back(Step{std::move(predicate), std::move(action)});
}

// Runs at most one step per call: the oldest whose predicate holds, or that has none. Steps
// further on may thus overtake one that is not ready yet. False, with a test failure, means that
// nothing could run.
bool Harness::onIdle() {
  for (size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].predicate && !steps_[i].predicate()) continue;
    // The step leaves the list before its action runs, because the action may add steps or enter
    // another modal loop that calls this method again.
    Step s = std::move(steps_[i]);
    steps_.erase(steps_.begin() + std::ptrdiff_t(i));
    // The old value is kept for nested steps: when an inner one ends, the outer one is still
    // running.
    bool outer = inStep_;
    inStep_ = true;
    s.action();
    inStep_ = outer;
    return true;
  }
  ADD_FAILURE() << "a message loop waits with no step left\n" << describeWindows();
  return false;
}

unsigned Harness::beeps() const { return user::System().beeps; }
void Harness::setTimerLimit(size_t n) { user::System().timers.SetLimit(n); }
void Harness::setMousePresent(bool present) { user::System().metrics.SetMousePresent(present); }

std::string Harness::describeWindows() {
  std::string out;
  auto& wm = user::System().windows;
  std::function<void(HWND, int)> walk = [&](HWND h, int depth) {
    user::Window* w = wm.Find(h);
    if (!w) return;
    char line[160];
    std::snprintf(line, sizeof line, "%*s0x%04X \"%s\" class \"%s\"%s%s\n", depth * 2, "",
                  unsigned(WORD(h)), w->text.c_str(), w->cls->name.c_str(),
                  w->Visible() ? "" : " hidden", w->Enabled() ? "" : " disabled");
    out += line;
    for (HWND c : w->children) walk(c, depth + 1);
  };
  walk(wm.Desktop(), 0);
  return out;
}

}  // namespace w16::testing

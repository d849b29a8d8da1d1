// The in-process test driver for windows: a fresh window manager and queue
// on the virtual clock, input injection, running the queue until idle, and
// finding windows.
#ifndef W16_TESTING_HARNESS_H
#define W16_TESTING_HARNESS_H

#include <windows.h>
#include <w16/testing/clock.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace w16::testing {

// Which windows find and findAll match: every given field must hold.
struct WindowQuery {
  std::optional<std::string> cls = {};   // class name, without case
  std::optional<std::string> text = {};  // exact window text
  std::optional<int> id = {};            // child id
  std::optional<HWND> parent = {};       // direct parent (the owner for top-level windows)
};

class Harness {
 public:
  enum class Button { Left, Right, Middle };

  explicit Harness(DWORD start = 0);
  // Destroys every window left (with its messages) and resets the window
  // manager.
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Retrieves, translates and dispatches until nothing is queued; fails the
  // test (and stops) after 100,000 messages. Returns the count dispatched.
  int runUntilIdle();
  // Moves the virtual clock by ms, stopping at each timer's due time in turn
  // to run the queue, so timers fire in order and at their times.
  void advance(DWORD ms);
  DWORD now() const { return clock_.Now(); }

  // Input, in screen coordinates; each queues the events and runs the queue.
  void mouseMove(int x, int y);
  void mouseDown(int x, int y, Button b = Button::Left);
  void mouseUp(int x, int y, Button b = Button::Left);
  void click(int x, int y, Button b = Button::Left);
  void doubleClick(int x, int y, Button b = Button::Left);
  // A press and release of a virtual key; keyDown/keyUp for one half.
  void key(WORD vk);
  void keyDown(WORD vk);
  void keyUp(WORD vk);
  // Types text on a US keyboard (Shift where the character needs it).
  void type(const std::string& text);

  HWND find(const WindowQuery& q) const;
  std::vector<HWND> findAll(const WindowQuery& q) const;

  // A step run when a loop waits for messages and the predicate holds. A
  // loop waiting with no step left fails the test instead of hanging.
  void whenIdle(std::function<bool()> predicate, std::function<void()> action);

  // The screen, or what of it a window's rectangle covers, as a packed
  // 8-bit DIB (header, the system palette as its 256 colours, bottom-up
  // rows). Nothing is run first: call runUntilIdle to see painting done.
  std::vector<uint8_t> screenshot() const;
  std::vector<uint8_t> windowImage(HWND hwnd) const;
  // Writes a packed 8-bit DIB as a BMP or PNG file; false when it cannot.
  static bool saveBmp(const std::vector<uint8_t>& dib, const std::string& path);
  static bool savePng(const std::vector<uint8_t>& dib, const std::string& path);
  // Whether the DIB shows the same colours, pixel for pixel, as a reviewed
  // reference PNG; `why` says where they differ, and the image is written
  // beside the working folder as <name>.actual.png. With W16_UPDATE_REFERENCES
  // set in the environment the reference is written instead, for review.
  static bool matchesPng(const std::vector<uint8_t>& dib, const std::string& path,
                         std::string* why = nullptr);
  // The palette index of a pixel of such a DIB (top-down y), -1 outside.
  static int pixelIndex(const std::vector<uint8_t>& dib, int x, int y);
  // The colour of a pixel of such a DIB, CLR_INVALID outside.
  static COLORREF pixel(const std::vector<uint8_t>& dib, int x, int y);
  // The same, as text: empty when they match, else what differs.
  static std::string compareWithPng(const std::vector<uint8_t>& dib, const std::string& path);

  // Chooses an item of the window's menu with real clicks: the bar item
  // named first, then one item in each popup that opens ({"File", "Open
  // Image..."}); texts are compared without "&" and the "\t" part. False
  // (with the menu closed) when a text is not there.
  bool chooseMenu(HWND window, const std::vector<std::string>& path);
  // GetMenuState of an item of the window's menu, by command.
  static UINT menuState(HWND window, UINT id);

  // The next GetDC, GetWindowDC or BeginPaint gets no DC.
  void failNextGetDC();

  unsigned beeps() const;
  void setTimerLimit(size_t n);
  void setMousePresent(bool present);

  // The window tree, one window a line, for failure messages.
  static std::string describeWindows();

  // Dialogs, through real input (harness_dialogs.cpp). Called from a
  // whenIdle step the input is only queued, for the waiting loop to take;
  // otherwise the queue is run as by click.
  // The active window when it is a dialog or message box, else the topmost
  // visible one; 0 for none.
  HWND activeDialog() const;
  HWND item(HWND dialog, int id) const;
  // Focuses the control, selects all of its text and types the new one.
  void setText(HWND control, const std::string& text);
  // A click in the middle of the dialog's control with that id.
  void pressButton(HWND dialog, int id);
  void check(HWND dialog, int id);
  // Clicks the list's or combo's item with that text (a drop-down is
  // opened first); false when there is none.
  bool selectItem(HWND control, const std::string& text);
  // The next message box waiting for input is answered with the button id
  // (a click, or Esc for IDCANCEL without a Cancel button).
  void answerMessageBox(int id);
  // The text of the message box showing, else of the last one answered.
  std::string messageBoxText() const;

 private:
  bool onIdle();
  void settle();
  void queueClick(int x, int y);

  VirtualClock clock_;
  struct Step {
    std::function<bool()> predicate;
    std::function<void()> action;
  };
  std::vector<Step> steps_;
  bool inStep_ = false;
  std::string boxText_;
};

}  // namespace w16::testing

#endif  // W16_TESTING_HARNESS_H

// Answers every message box a library shows during a test with OK and keeps
// what each said, as "caption: text".
#ifndef BOX_LOG_H
#define BOX_LOG_H

#include <windows.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

class BoxLog {
 public:
  explicit BoxLog(w16::testing::Harness& harness);
  BoxLog(const BoxLog&) = delete;
  BoxLog& operator=(const BoxLog&) = delete;

  const std::vector<std::string>& boxes() const { return boxes_; }
  // The owner of each box shown, in order.
  const std::vector<HWND>& owners() const { return owners_; }
  void clear() {
    boxes_.clear();
    owners_.clear();
  }
  // Whether every box shown had an icon.
  bool hadIcons() const { return hadIcons_; }

 private:
  void AnswerNext();

  w16::testing::Harness& harness_;
  std::vector<std::string> boxes_;
  std::vector<HWND> owners_;
  bool hadIcons_ = true;
};

#endif  // BOX_LOG_H

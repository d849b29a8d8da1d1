// What the page probe printer was asked to do and the pages it kept, for the
// tests of programs that print to read and steer.
#ifndef W16_TESTS_PAGEPROBE_H
#define W16_TESTS_PAGEPROBE_H

#include <cstdint>
#include <string>
#include <vector>

struct PageProbePage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top-down, no padding
};

struct PageProbeState {
  // Steering, read when a job starts or a page is written.
  int dpi = 50;                 // devices made from now on
  bool refuseStartDoc = false;  // BeginDocument answers SP_ERROR
  bool refusePage = false;      // WritePage answers SP_ERROR
  // What happened.
  int starts = 0;   // jobs opened
  int ends = 0;     // jobs ended and delivered
  int aborts = 0;   // jobs discarded while open
  bool open = false;
  std::string document;              // the last job's name
  std::vector<PageProbePage> pages;  // pages of the last delivered job
  std::vector<PageProbePage> pending;
};

// The module's PAGEPROBESTATE export.
using PageProbeStateFn = PageProbeState* (*)();

#endif  // W16_TESTS_PAGEPROBE_H

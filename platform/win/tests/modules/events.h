// Test modules and the test program note what happened to them (LibMain,
// WEP, WinMain) as lines in the file named by W16TEST_EVENTS, so that a test
// can check the order even after a module has been unloaded.
#ifndef W16_TEST_MODULES_EVENTS_H
#define W16_TEST_MODULES_EVENTS_H

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

__attribute__((format(printf, 1, 2))) inline void RecordEvent(const char* format, ...) {
  const char* path = std::getenv("W16TEST_EVENTS");
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list ap;
  va_start(ap, format);
  std::vfprintf(f, format, ap);
  va_end(ap);
  std::fputc('\n', f);
  std::fclose(f);
}

#endif  // W16_TEST_MODULES_EVENTS_H

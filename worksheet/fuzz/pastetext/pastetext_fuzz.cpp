// The splitting of pasted text on arbitrary bytes (no NUL, embedded NULs,
// huge fields, every mix of CR and LF): the fields lie in the bytes before
// the first NUL, hold no separator, count at most 79 characters, and come
// in order of line and place.
#include <window_internal.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the block is caught.
  std::vector<char> text(data, data + size);
  size_t used = 0;
  while (used < size && text[used] != '\0') ++used;
  long lastLine = -1, lastPlace = -1;
  size_t characters = 0;
  tabrin::SplitPastedText(
      text.data(), static_cast<DWORD>(size),
      [&](const std::string& field, DWORD line, DWORD place) {
        if (field.size() > 79) __builtin_trap();
        if (field.find_first_of(std::string("\t\r\n\0", 4)) != std::string::npos) __builtin_trap();
        if (long(line) < lastLine) __builtin_trap();
        if (long(line) == lastLine && long(place) != lastPlace + 1) __builtin_trap();
        if (long(line) > lastLine && place != 0) __builtin_trap();
        lastLine = long(line);
        lastPlace = long(place);
        characters += field.size();
        return true;
      });
  if (characters > used) __builtin_trap();
  return 0;
}

// A key and a value of any bytes (split at the first zero byte, each cut to
// what the profile reading gives): the service and library texts stay in
// their buffers and are terminated, and a library is asked for only when
// its name is bare.
#include "about_box.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\0');
  std::string key = all.substr(0, split);
  std::string value = split == std::string::npos ? std::string() : all.substr(split + 1);
  key = key.substr(0, ABOUT_KEY_CHARS);
  value = value.substr(0, value.find('\0')).substr(0, ABOUT_VALUE_CHARS);
  char service[ABOUT_KEY_CHARS + 1];
  char library[ABOUT_LIBRARY_CHARS];
  std::memset(library, 0x55, sizeof library);
  const int kind = ParseAboutLibraryLine(key.c_str(), value.c_str(), service, library);
  if (std::strlen(service) > ABOUT_KEY_CHARS) std::abort();
  if (std::memchr(library, '\0', sizeof library) == nullptr) std::abort();
  if (kind == ABOUT_LIBRARY && std::strpbrk(library, "\\/:")) std::abort();
  if (kind == ABOUT_BADLINE && !value.empty()) std::abort();
  return 0;
}

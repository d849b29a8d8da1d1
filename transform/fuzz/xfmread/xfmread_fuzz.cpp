// The transform file reader's byte-level part over arbitrary bytes: only
// the documented codes come back, the text starts inside the file, and the
// line ends of the text convert without reading past it.
#include <xfm.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> signatures = {"qzv4", "qzv5"};
  formiq::XfmHeader h = formiq::ReadXfmHeader(data, size, signatures);
  if (h.code != 0 && h.code != EVERR_FILETOOLARGE && h.code != EVERR_BADFILETYPE) std::abort();
  if (h.code != 0) return 0;
  if (h.textStart > size) std::abort();
  if (h.units != EVTRIG_DEGREES && h.units != EVTRIG_GRADS && h.units != EVTRIG_RADIANS)
    std::abort();
  std::string text = formiq::WithCrLf(reinterpret_cast<const char*>(data) + h.textStart,
                                      size - h.textStart);
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] == '\r') != (i + 1 < text.size() && text[i + 1] == '\n')) std::abort();
  return 0;
}

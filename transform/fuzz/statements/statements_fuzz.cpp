// The statement parser on arbitrary text, split into a line list: only 0
// or a syntax error may come back, the text is restored byte for byte and
// no record or text stays allocated. Nothing runs.
#include <statements.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    EVContext& slot = formiq::State().slots[0];
    slot.id = 1;
    formiq::State().selected = 1;
    EVSETUPFORSCALARS();
    return true;
  }();
  (void)ready;
  const long baseline = formiq::testing::LiveBlocks();
  // The text ends at its first zero, as a caller's text does.
  std::string original(reinterpret_cast<const char*>(data), size);
  original = original.c_str();
  std::string text = original;
  LPSTR* lines = nullptr;
  void* block = nullptr;
  if (formiq::CreateStrList(text.data(), &lines, &block) != 0) std::abort();
  WORD result = formiq::ParseTransformText(lines);
  if (result != 0 && result != EVERR_SYNTAX && result != EVERR_NOTRANSFORM) std::abort();
  formiq::DestroyStrList(text.data(), static_cast<int>(text.size()), block);
  if (text != original) std::abort();
  if (formiq::testing::LiveBlocks() != baseline) std::abort();
  return 0;
}

// The input as a text file: the analysis either fails with its own code or
// gives a model as wide as the analysis of only the four marks (and spaces
// where no field is), and a verdict when there are fields.
#include <intexa_engine.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  intexa::MemorySource in(reinterpret_cast<const char*>(data), size);
  intexa::Analysis a;
  WORD e = intexa::AnalyzeASCIIFile(in, 1, 0, &a, nullptr, nullptr);
  if (e == intexa::kAnalysisFailed) return 0;
  if (e != 0 || a.width > intexa::kMaxWidth || a.width < 7 || a.sampled > 255) __builtin_trap();
  e = intexa::AnalyzeBuffer(&a);
  if (a.model.size() != a.width) __builtin_trap();
  for (char m : a.model)
    if (m != '[' && m != '-' && m != ']' && m != '|' && m != ' ') __builtin_trap();
  if (e == intexa::kNoFields) return 0;
  if (e != 0 || a.fields == 0 || a.model.find(' ') != std::string::npos) __builtin_trap();
  intexa::Verdict v;
  if (intexa::ASCIIVerdict(a.fields, a.width, a.sampled, a.commas, a.spaces, a.others, &v))
    __builtin_trap();
  return 0;
}

// The expression layer on arbitrary text: split at CR and LF into lines,
// parsed over the whole span on a context set up for scalars, then
// analysed, printed, copied and released. Only the documented results are
// allowed, and nothing may be left allocated.
#include <expression.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool IsParseCode(WORD code) {
  switch (code) {
    case EVERR_SYNTAX:
    case EVERR_ALREADYDEFINED:
    case EVERR_FUNCTIONDECL:
    case EVERR_LVALDEFINED:
    case EVERR_NOMEMORY:
      return true;
    default:
      return false;
  }
}

bool IsAnalyserCode(WORD code) {
  switch (code) {
    case EVERR_TOOCOMPLEX:
    case EVERR_NOTDEFINED:
    case EVERR_SELFREFERENCE:
    case EVERR_PARAMETERCOUNT:
    case EVERR_INVALIDLVAL:
    case EVERR_INTERNAL:
      return true;
    default:
      return false;
  }
}

void SelectContext() {
  // A context of its own, without a temporary worksheet: scalars only.
  EVContext& slot = formiq::State().slots[0];
  slot.id = 1;
  formiq::State().selected = 1;
  EVSETUPFORSCALARS();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SelectContext(), true);
  (void)ready;
  const long baseline = formiq::testing::LiveBlocks();

  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n') {
      lines.emplace_back();
    } else if (c != '\0') {
      lines.back() += c;
    }
  }
  std::vector<LPSTR> array;
  for (std::string& line : lines) array.push_back(line.data());
  array.push_back(nullptr);
  formiq::EVSetParseBuff(array.data());
  EVSpan span = {0, 0, static_cast<int>(lines.size()) - 1, static_cast<int>(lines.back().size())};

  short result = EVPARSEMANYSTRINGS(&span);
  WORD category = 0, code = 0;
  EVEXAMINEERROR(&category, &code, nullptr);
  if (result == 0 && code != 0) __builtin_trap();
  if (result == 1 && !(category == EVCAT_PARSE && IsParseCode(code))) __builtin_trap();
  if (result != 0 && result != 1) __builtin_trap();

  WORD analysed = EVANALYSETABLE();
  EVEXAMINEERROR(&category, &code, nullptr);
  if (analysed == 2 && !(category == EVCAT_ANALYZE && IsAnalyserCode(code))) __builtin_trap();
  if (analysed != 0 && analysed != 2) __builtin_trap();

  EVContext* c = formiq::Current();
  for (EVSymbol* s = c->firstSymbol; s; s = s->next) {
    for (EVNode* tree : {s->definition, s->second}) {
      char text[100];
      EVBUILDEXPRSTR(tree, text, sizeof text);
      if (std::char_traits<char>::length(text) >= sizeof text) __builtin_trap();
      EVNode* copy = EVCOPYNEWEXPR(tree);
      formiq::EVReleaseExpr(copy);
    }
  }
  EVCLEANUP();
  if (formiq::testing::LiveBlocks() != baseline) __builtin_trap();
  return 0;
}

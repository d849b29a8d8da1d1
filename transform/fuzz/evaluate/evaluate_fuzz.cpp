// Evaluation on arbitrary text: the lines are parsed, analysed and every
// assignment evaluated on a worksheet of 5 columns and 20 rows holding
// numbers, texts, blanks, missing cells and infinities, with limits of 10
// columns and 100 rows. The answer is 0 or a failure the library reports,
// and every node, symbol and text is released.
#include <evaluator.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

HDW g_sheet = 0;

// The same small worksheet for every input: what one input wrote must not
// make the next one's open blocks larger.
void Fill() {
  DWCLEARWORKSHEET(g_sheet);
  for (WORD c = 0; c < 5; ++c) {
    for (WORD r = 0; r < 20; ++r) {
      DWCell cell;
      switch ((c + r) % 6) {
        case 0: DWBUILDTEXT(&cell, "text"); break;
        case 1: DWBUILDBLANK(&cell); break;
        case 2: DWBUILDMISSING(&cell); break;
        case 3: cell = formiq::NumberCell(r % 2 ? HUGE_VALL : -HUGE_VALL); break;
        default: cell = formiq::NumberCell(c * 10.0L + r - 7.5L); break;
      }
      DWPUTN(g_sheet, &cell, c, r, 1);
    }
  }
  DWSETCOLUMNTITLE(g_sheet, 1, "Area");
}

void Prepare() {
  INITDATAWS(HINSTANCE());
  g_sheet = DWOPENWORKSHEET("Data", 1, DWOPENFLAGS(0, 0));
  short id = 0;
  EVOPENTFCONTEXT(&id, 1, 0);
  EVSETTFCONTEXT(HWND(), static_cast<WORD>(id));
}

bool Allowed(WORD result) {
  return result <= 3 || (result >= EVERR_UNSPECIFIED && result <= EVERR_UNEQUALRANGES) ||
         (result >= DWERR_NOTEMPWS && result <= DWERR_JOINREFUSED);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Prepare(), true);
  (void)ready;
  const long baseline = formiq::testing::LiveBlocks();
  Fill();
  EVSETUPFORDW(9, 99, g_sheet);

  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n')
      lines.emplace_back();
    else if (c != '\0')
      lines.back() += c;
  }
  std::vector<LPSTR> array;
  for (std::string& line : lines) array.push_back(line.data());
  array.push_back(nullptr);

  WORD result = LOWORD(EVPARSE(array.data(), static_cast<WORD>(array.size() - 1)));
  if (result == 0) result = EVANALYSETABLE();
  if (result == 0) result = EVEVALSYMBOL(nullptr);
  if (!Allowed(result)) __builtin_trap();
  WORD category = 0, code = 0;
  EVEXAMINEERROR(&category, &code, nullptr);
  if (category > 5 || (code && (code < EVERR_UNSPECIFIED || code > EVERR_UNEQUALRANGES))) __builtin_trap();

  EVCLEANUP();
  if (formiq::testing::LiveBlocks() != baseline) __builtin_trap();
  return 0;
}

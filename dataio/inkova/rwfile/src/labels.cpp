// Column titles and label texts from the SW section.
#include <cstring>
#include <string>

#include "reader_internal.h"

namespace rwfile {

namespace {

constexpr WORD kTitleItem = 32;
constexpr WORD kMarkItem = 99;
constexpr WORD kMaxLabelItems = RW_LABEL_MAX / 8;

}  // namespace

// Runs on a copy of the handle, so the caller's section, record and item
// counts stay as they were; what the copy learns of the SW section (its
// banner, counts and record index) is handed back.
WORD LabelText(RWFileHandle* h, BYTE record, WORD label, std::string& text) {
  RWFileHandle copy = *h;
  auto lookup = [&]() -> WORD {
    if (WORD r = RWOpenSection(&copy, nullptr, RW_SW)) return r;
    if (WORD r = RWGotoRecord(&copy, record, nullptr)) return r;
    BYTE item[8];
    if (WORD r = RWSkipToItem(&copy, kMarkItem)) return r;
    if (WORD r = RWReadItems(&copy, 1, item, sizeof item)) return r;
    if (std::memcmp(item, "QUOREL", 6) != 0) {
      text = "*Labels Missing*";
      return 0;
    }
    if (label == 0) {
      text = "*Bad Label*";
      return 0;
    }
    if (WORD r = RWSkipToItem(&copy, WORD(label - 1))) return r;
    if (WORD r = RWReadItems(&copy, 1, item, sizeof item)) return r;
    if (Get16(item + 4) != label) {
      text = "*Bad Label*";
      return 0;
    }
    const WORD occupied = Get16(item);
    if (occupied <= 1) return 0;
    // Long labels are cut at 128 items (1024 characters).
    WORD n = WORD(occupied - 1);
    if (n > kMaxLabelItems) n = kMaxLabelItems;
    char buffer[RW_LABEL_MAX + 1] = {};
    if (WORD r = RWReadItems(&copy, n, buffer, RW_LABEL_MAX)) return r;
    text.assign(buffer, strnlen(buffer, RW_LABEL_MAX));
    return 0;
  };
  const WORD result = lookup();
  if (result) text.clear();
  h->sections[RW_SW] = copy.sections[RW_SW];
  h->state = WORD(h->state | (copy.state & (1u << RW_SW)));
  return result;
}

}  // namespace rwfile

WORD RWColumnTitle(RWFileHandle* h, WORD column, char (&title)[RW_TITLE_SIZE]) {
  title[0] = '\0';
  if (WORD r = RWOpenSection(h, nullptr, RW_SW)) return r;
  if (RWGotoRecord(h, column, nullptr)) return RWG_BAD_VALUE;
  if (RWSkipToItem(h, rwfile::kTitleItem)) return RWG_CANT_DO;
  BYTE bytes[RW_TITLE_SIZE];
  if (WORD r = RWReadItems(h, 2, bytes, sizeof bytes)) return r;
  bool none = true;
  for (BYTE b : bytes) none = none && b == 0xFF;
  if (none) return 0;
  std::memcpy(title, bytes, RW_TITLE_SIZE - 1);
  title[RW_TITLE_SIZE - 1] = '\0';
  return 0;
}

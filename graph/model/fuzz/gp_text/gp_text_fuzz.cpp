// Decodes the input into Sets and Gets on a text whose owner answers each
// change notice with a Set of its own. Texts of up to 600 bytes, drawn from
// braces, backslashes, control words and any other byte, reach every text
// id. After every call: no lock held, richText terminated and valid within
// its 512 bytes, plainLength its plain length and the selection in order;
// at the end no block is left.
#include <gp_model.h>
#include <gp_render.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_types.h"
#include "testing_seams.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

HGLOBAL g_text;

// The owner sets the text's alignment back whenever it hears of a change.
BOOL OwnerSet(LPGPOBJECT, WORD wAttr, GPVALUE, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr == SOA_OWNER || wAttr == SOA_PAGE) return FALSE;
  if (wAttr == 0x5A3 && g_text) GPSETOBJECTATTRIBUTEDIRECT(g_text, 0x512, 3);
  *result = 0;
  *request = 0;
  return TRUE;
}

const GPTypeEntry kOwner = {
    .type = GPOT_PLOT,
    .recordSize = sizeof(TestRecord),
    .ownSet = OwnerSet,
};

const char* const kPieces[] = {"{", "}", "\\", "\\b ", "\\b0", "\\i", "\\f1 ", "\\cf0", "\\up6 ",
                               "\\dn3", "\\fs40", "\\rtf1", "{\\fonttbl{\\f0 Arial;}}", "\\*",
                               "\\ansi", "\\mac", "\\par", "\\'e9", "\\u", "ab", " ", "-12"};

std::string TextFrom(FuzzInput& in) {
  std::string s;
  size_t length = in.word() % 601;
  while (s.size() < length && in.more()) {
    uint8_t b = in.byte();
    if (b & 0x80) s += kPieces[b % (sizeof kPieces / sizeof kPieces[0])];
    else if (b) s += char(b);
  }
  if (s.size() > 600) s.resize(600);
  return s;
}

// Generic ids whose value is a pointer; the text's own take texts or points
// and get what case 1 hands them.
bool PointerId(WORD id) {
  switch (id) {
    case 11: case 12: case 13: case 18: case 21: case 22: case 23: case 24: case 25: case 26:
    case 27: case 28: case 167: case 168: case 169: case 170: case 172: case 173: case 174:
    case 176: case 178: case 180: case 181: case 191:
      return true;
    default:
      return id >= 0x500 && id <= 0x515 && id != 0x503 && id != 0x504 && id != 0x505 &&
             id != 0x506 && id != 0x509 && id != 0x50A && id != 0x50D && id != 0x50E &&
             id != 0x50F && id != 0x511 && id != 0x512;
  }
}

void CheckText(HGLOBAL h) {
  Check(!(GlobalFlags(h) & GMEM_LOCKCOUNT));
  GPObjectLock rec(h);
  Check(bool(rec));
  const GPTextRecord* t = rec.as<GPTextRecord>();
  Check(std::memchr(t->richText, 0, sizeof t->richText) != nullptr);
  Check(RTFVALIDATETEXT(t->richText, 0) == 0);
  Check(t->plainLength == RTFSTRLEN(t->richText));
  Check(t->selStart <= t->selEnd);
  Check(std::memchr(t->faceName, 0, sizeof t->faceName) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lorva::testing::ResetLibraryState();
  testtypes::Install();
  lorva::testing::RestoreTypeEntries();
  lorva::testing::SetTypeEntry(GPOT_PAGE, &testtypes::kPage);
  lorva::testing::SetTypeEntry(GPOT_PLOT, &kOwner);
  GPSetUnfinishedWarning(FALSE);
  FuzzDrawing drawing;
  constexpr unsigned kHandles = 0x2000;
  const int before = LiveGlobalBlocks(kHandles);

  HGLOBAL page = testtypes::MakePage();
  if (!page) return 0;
  HGLOBAL owner = GPCreateRecord(&kOwner, page, HGLOBAL());
  g_text = GPCreateText(page);
  if (!owner || !g_text) return 0;
  GPSETOBJECTATTRIBUTEDIRECT(g_text, 0x5A2, GPWord(owner));

  FuzzInput in(data, size);
  std::vector<char> buffer(600);
  for (int steps = 0; in.more() && steps < 100; ++steps) {
    uint8_t op = in.byte();
    uint8_t raw = in.byte();
    // The text's ids most of the time, generic ids otherwise.
    WORD id = raw & 0x80 ? WORD(raw & 0x7F) + 0x80 : WORD(0x500 + (raw & 0x3F));
    if (raw == 0xA2) id = 0x5A2;
    if (raw == 0xA1) id = 0x5A1;
    if (id == SOA_JOINBAG || id == SOA_OWNER || id == SOA_PAGE || id == 0x5A2 ||
        id == SOA_COPYHEADER || id == 188 || id == 0x520)
      id = 0x503;
    GPVALUE value = in.byte() % 2 ? GPVALUE(in.dword()) : GPVALUE(int16_t(in.word()));
    switch (op % 6) {
      case 0: {
        // Gets with the documented buffer, or none.
        std::fill(buffer.begin(), buffer.end(), char(0x5A));
        GPGETOBJECTATTRIBUTEDIRECT(g_text, id, (op & 0x80) ? nullptr : buffer.data());
        break;
      }
      case 1: {
        // Whatever the id reads through the pointer lies within the string.
        std::string text = TextFrom(in);
        text.append(64, '\0');
        GPVALUE pointer = (op & 0x80) ? 0 : reinterpret_cast<GPVALUE>(text.c_str());
        if (pointer && FuzzDrawing::Carries(id)) pointer = drawing.Value(id);
        GPSETOBJECTATTRIBUTEDIRECT(g_text, id, pointer);
        break;
      }
      case 2: {
        // The text-taking ids with a text of their own.
        static const WORD kTextIds[] = {0x500, 0x502, 0x508, 0x50B, 0x50C, 0x510};
        std::string text = TextFrom(in);
        GPSETOBJECTATTRIBUTEDIRECT(g_text, kTextIds[op / 6 % 6], reinterpret_cast<GPVALUE>(text.c_str()));
        break;
      }
      case 3: {
        POINT16 p = {int16_t(in.word()), int16_t(in.word())};
        static const WORD kPointIds[] = {0x513, 0x514, 0x515, SOA_DRAG};
        GPSETOBJECTATTRIBUTEDIRECT(g_text, SOA_GRABHANDLE, in.word());
        GPSETOBJECTATTRIBUTEDIRECT(g_text, kPointIds[op / 6 % 4], reinterpret_cast<GPVALUE>(&p));
        break;
      }
      case 4:
        // Numeric Sets: selections, flags, angles, formatting; pointer ids
        // get a zeroed buffer.
        std::fill(buffer.begin(), buffer.end(), char(0));
        if (FuzzDrawing::Carries(id) && !(op & 0x80)) value = drawing.Value(id);
        else if (PointerId(id)) value = reinterpret_cast<GPVALUE>(buffer.data());
        GPSETOBJECTATTRIBUTEDIRECT(g_text, id, value);
        break;
      case 5: {
        // Replaced by a copy of itself, the old one deleted.
        HGLOBAL next = GPCreateTypedObject(page, GPOT_TEXT, g_text, 0);
        if (!next) break;
        Check(GPDELETEOBJECTDIRECT(g_text) == 0);
        g_text = next;
        GPSETOBJECTATTRIBUTEDIRECT(g_text, 0x5A2, GPWord(owner));
        break;
      }
    }
    CheckText(g_text);
    Check(!(GlobalFlags(owner) & GMEM_LOCKCOUNT));
    Check(!(GlobalFlags(page) & GMEM_LOCKCOUNT));
  }

  Check(GPDELETEOBJECTDIRECT(g_text) == 0);
  g_text = HGLOBAL();
  GPDELETEOBJECTDIRECT(owner);
  GPDELETEOBJECTDIRECT(page);
  Check(LiveGlobalBlocks(kHandles) == before);
  return 0;
}

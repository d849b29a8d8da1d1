/*
 * Feeds hand-built resource records to the decoders for dialogs, menus, accelerators, icons and
 * cursors, and checks the fields they return. Small builders write valid records through Bytes,
 * and the tests either parse these directly or damage one spot first. Icons and cursors need two
 * parts: a directory of ids, and a lookup callback that supplies the image for each id. The last
 * test cuts valid records at each possible length and expects a refusal. Changing a builder
 * therefore also changes the offsets and sizes that the tests work out by hand.
 */
#include "res_bytes.h"

#include <gtest/gtest.h>

#include "kernel/res_accel.h"
#include "kernel/res_dialog.h"
#include "kernel/res_icon.h"
#include "kernel/res_menu.h"

#include <map>

namespace {

using namespace w16::res;
using restest::Bytes;

std::vector<BYTE> DialogWithFont() {
  Bytes b;
  // Bit 0x40 of the style announces the point size and face name after the caption. The 2 is the
  // number of controls, and 0xFFFF must come back as a signed -1.
  b.u32(0x80C80040).u8(2).u16(1).u16(2).u16(300).u16(0xFFFF);  // cy -1
  b.u8(0xFF).u16(77);                                           // menu ordinal
  b.sz("MyClass").sz("Title").u16(8).sz("helv");
  b.u16(5).u16(6).u16(7).u16(8).u16(421).u32(0x50010000).u8(0x80).sz("OK").u8(0);
  // The second control uses the other form of each variable field: a class given by name instead
  // of one byte, a text given as 0xFF and an ordinal, and two bytes of extra data after their
  // count.
  b.u16(0).u16(0).u16(1).u16(1).u16(421).u32(0x50000000).sz("MicroScroll").u8(0xFF).u16(9).u8(2).u8(0xAB).u8(0xCD);
  return b.v;
}

TEST(DialogTemplate, ReadsHeaderFontAndControls) {
  auto d = DialogTemplate::Parse(DialogWithFont());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->cy, -1);
  ASSERT_TRUE(d->menu);
  EXPECT_TRUE(d->menu->isId);
  EXPECT_EQ(d->menu->id, 77);
  EXPECT_EQ(d->className, "MyClass");
  EXPECT_EQ(d->caption, "Title");
  EXPECT_TRUE(d->hasFont);
  EXPECT_EQ(d->pointSize, 8);
  EXPECT_EQ(d->faceName, "helv");
  ASSERT_EQ(d->items.size(), 2u);
  EXPECT_EQ(d->items[0].classByte, kClassButton);
  EXPECT_EQ(d->items[0].text.text, "OK");
  EXPECT_EQ(d->items[1].id, 421);  // two controls may share an id
  EXPECT_EQ(d->items[1].className, "MicroScroll");
  EXPECT_TRUE(d->items[1].text.isId);
  EXPECT_EQ(d->items[1].text.id, 9);
  EXPECT_EQ(d->items[1].extra, (std::vector<BYTE>{0xAB, 0xCD}));
}

TEST(DialogTemplate, WithoutSetFontThereIsNoFontField) {
  Bytes b;
  // This style lacks bit 0x40, so the record ends right after the empty caption. A decoder that
  // expected a font anyway would run out of data.
  b.u32(0x80880000).u8(0).u16(0).u16(0).u16(10).u16(10).u8(0).sz("").sz("");
  auto d = DialogTemplate::Parse(b.v);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->hasFont);
  EXPECT_FALSE(d->menu);
  EXPECT_TRUE(d->items.empty());
}

TEST(DialogTemplate, RefusesUnknownClassByte) {
  auto v = DialogWithFont();
  // The first control's class byte follows its 14 bytes of fields.
  size_t header = 4 + 1 + 8 + 3 + 8 + 6 + 2 + 5;
  // The header adds up to 37 bytes, with 3 for the menu ordinal and 8, 6 and 5 for the texts with
  // their NULs, so the class byte sits at 51. The assertion stops the test if the builder's layout
  // changes.
  ASSERT_EQ(v[header + 14], 0x80);
  // The predefined classes use 0x80 to 0x85, so this is the first value past them.
  v[header + 14] = 0x86;
  std::string why;
  EXPECT_FALSE(DialogTemplate::Parse(v, &why));
  EXPECT_EQ(why, "control has an unknown class byte");
}

std::vector<BYTE> Menu() {
  Bytes b;
  // Version and header size, both 0. After them, a popup entry (bit 0x10) has flags and text but
  // no id, while other entries carry an id between the two.
  b.u16(0).u16(0);
  b.u16(0x10).sz("&File");
  b.u16(0x09).u16(1001).sz("&Open");
  b.u16(0).u16(0).sz("");
  b.u16(0x90).sz("&Recent");  // a popup that is also the last item of File
  // Bit 0x80 ends the level of Recent. Recent itself carried that bit, so File ends here as well,
  // and Help is read as the second top-level item.
  b.u16(0x80).u16(1101).sz("One");
  b.u16(0x4080).u16(1200).sz("&Help");
  return b.v;
}

TEST(MenuTemplate, ReadsNestedPopupsAndEndsEachLevel) {
  auto m = MenuTemplate::Parse(Menu());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->items.size(), 2u);
  ASSERT_EQ(m->items[0].popup.size(), 3u);
  EXPECT_EQ(m->items[0].popup[0].flags, 0x09);
  EXPECT_TRUE(m->items[0].popup[1].IsSeparator());
  EXPECT_EQ(m->items[0].popup[2].flags, 0x10);  // MF_END removed
  ASSERT_EQ(m->items[0].popup[2].popup.size(), 1u);
  EXPECT_EQ(m->items[0].popup[2].popup[0].id, 1101);
  // The end bit is stripped from plain items too: 0x4080 in the record is returned as 0x4000.
  EXPECT_EQ(m->items[1].flags, 0x4000);
}

TEST(MenuTemplate, RefusesDeepNestingAndOtherVersions) {
  Bytes deep;
  deep.u16(0).u16(0);
  // Each popup is marked as the last of its level, so the single item below closes all 40 levels.
  // The record is otherwise well formed, which leaves the depth as the reason for refusal.
  for (int i = 0; i < 40; ++i) deep.u16(0x90).sz("p");
  deep.u16(0x80).u16(1).sz("x");
  std::string why;
  EXPECT_FALSE(MenuTemplate::Parse(deep.v, &why));
  EXPECT_EQ(why, "menu is nested too deeply");

  auto v = Menu();
  v[0] = 1;
  EXPECT_FALSE(MenuTemplate::Parse(v));
}

std::vector<BYTE> Accels() {
  Bytes b;
  b.u8(0x09).u16('A').u16(1003);
  // Entries are five bytes: flags, key and command. Bit 0x80 marks the last entry and is removed
  // on reading, so 0x81 is returned as 0x01.
  b.u8(0x81).u16(0x70).u16(1004);
  b.u8(0xEE);  // padding after the last entry is not read
  return b.v;
}

TEST(AccelTable, StopsAtTheLastEntry) {
  auto a = AccelTable::Parse(Accels());
  ASSERT_TRUE(a);
  ASSERT_EQ(a->entries.size(), 2u);
  EXPECT_EQ(a->entries[0].flags, 0x09);
  EXPECT_EQ(a->entries[1].flags, 0x01);
  EXPECT_EQ(a->entries[1].key, 0x70);
  EXPECT_EQ(a->entries[1].cmd, 1004);
}

// An icon image: a DIB of w x h with bits per pixel, XOR bytes `fill`.
std::vector<BYTE> IconDib(int w, int h, int bits, BYTE fill, bool cursor = false, int hx = 0, int hy = 0) {
  Bytes b;
  // A cursor image has its hot spot, two words, in front of the DIB header; an icon image starts
  // with the header.
  if (cursor) b.u16(unsigned(hx)).u16(unsigned(hy));
  DWORD colours = bits <= 8 ? 1u << bits : 0;
  // The header gives twice the height because it covers the colour rows and the mask rows
  // together.
  b.u32(40).u32(DWORD(w)).u32(DWORD(h * 2)).u16(1).u16(unsigned(bits)).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  for (DWORD i = 0; i < colours; ++i) b.u32(i);
  // Rows are padded to 32 bits. At 16 pixels and 4 bits, a colour row is 64 bits or 8 bytes, and a
  // mask row's 16 bits grow to 4 bytes.
  DWORD xorStride = DWORD((w * bits + 31) / 32 * 4), andStride = DWORD((w + 31) / 32 * 4);
  b.add(std::vector<BYTE>(xorStride * DWORD(h), fill));
  b.add(std::vector<BYTE>(andStride * DWORD(h), 0xF0));
  return b.v;
}

std::vector<BYTE> Group(bool cursor, const std::vector<WORD>& ids) {
  Bytes b;
  b.u16(0).u16(cursor ? 2 : 1).u16(unsigned(ids.size()));
  // Twelve zero bytes and the id make a 14-byte entry. As the directory says nothing about size or
  // colours, a decoder can learn them only from the images.
  for (WORD id : ids) b.u32(0).u32(0).u32(0).u16(id);
  return b.v;
}

TEST(IconImages, PutsTheBest32x32ImageFirst) {
  std::map<WORD, std::vector<BYTE>> images = {
      {1, IconDib(16, 16, 4, 1)}, {2, IconDib(32, 32, 1, 2)}, {3, IconDib(32, 32, 4, 3)}, {4, IconDib(64, 64, 8, 4)}};
  // The spans point into the map's vectors, so the map must stay unchanged while the images are
  // parsed.
  ImageLookup lookup = [&](WORD id) -> std::optional<std::span<const BYTE>> {
    auto it = images.find(id);
    if (it == images.end()) return std::nullopt;
    return std::span<const BYTE>(it->second);
  };
  auto icons = IconImages::Parse(Group(false, {1, 2, 3, 4}), lookup);
  ASSERT_TRUE(icons);
  std::vector<WORD> order;
  for (const IconImage& i : icons->images) order.push_back(i.resourceId);
  // Of the two 32x32 images, the one with 4 bits wins over the one with 1 bit, and both come
  // before the 64x64 image despite its 8 bits.
  EXPECT_EQ(order, (std::vector<WORD>{3, 2, 1, 4}));
  const IconImage& best = icons->images[0];
  EXPECT_EQ(best.bitCount, 4);
  // Header, 16 colours of 4 bytes and 32 rows of 16 bytes make 616. The mask is split off, so the
  // height at offset 8 is now 32 and not the stored 64.
  EXPECT_EQ(best.xorDib.size(), 40u + 16 * 4 + 16 * 32);
  EXPECT_EQ(best.xorDib[8], 32);
  EXPECT_EQ(best.andMask.size(), 4u * 32);
  EXPECT_EQ(best.andMask[0], 0xF0);

  std::string why;
  EXPECT_FALSE(IconImages::Parse(Group(false, {1, 9}), lookup, &why));
  EXPECT_EQ(why, "directory names a missing image");
  EXPECT_FALSE(IconImages::Parse(Group(true, {1}), lookup));  // a cursor directory
  EXPECT_FALSE(IconImages::Parse(Group(false, {}), lookup));
}

TEST(CursorImages, GiveTheHotSpot) {
  auto image = IconDib(32, 32, 1, 0, true, 3, 30);
  ImageLookup lookup = [&](WORD) -> std::optional<std::span<const BYTE>> { return std::span<const BYTE>(image); };
  auto c = CursorImages::Parse(Group(true, {1}), lookup);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->images[0].hotSpot.x, 3);
  EXPECT_EQ(c->images[0].hotSpot.y, 30);
}

TEST(IconImages, RefusesImagesThatAreNotWindows3Dibs) {
  struct Case {
    const char* what;
    size_t at;  // byte of the DIB header to change
    DWORD value;
  };
  // Each case spoils one field of a valid 32x32 image with 1 bit per pixel. An odd height cannot
  // be halved into colour and mask rows, and 1 bit allows two colours, not 3.
  const Case cases[] = {
      {"small header", 0, 12},  {"zero width", 4, 0},        {"odd height", 8, 33},
      {"two planes", 12, 2},    {"16 bits", 14, 16},         {"compressed", 16, 1},
      {"colours beyond bits", 32, 3},  {"wider than 256", 4, 257},
  };
  for (const Case& c : cases) {
    auto v = IconDib(32, 32, 1, 0);
    // Planes and bit count are 16-bit fields side by side. A four-byte write at 12 would also
    // clear the bit count at 14, and the refusal could then have the wrong cause.
    if (c.at == 12 || c.at == 14) {
      v[c.at] = BYTE(c.value);
      v[c.at + 1] = 0;
    } else {
      for (int i = 0; i < 4; ++i) v[c.at + i] = BYTE(c.value >> (8 * i));
    }
    EXPECT_FALSE(DecodeIconImage(v, false)) << c.what;
  }
}

// Every decoder refuses every truncation of a valid record instead of
// reading past its end.
TEST(ResourceDecoders, RefuseEveryTruncation) {
  auto dialog = DialogWithFont();
  auto menu = Menu();
  auto accels = Accels();
  // Drops the padding byte. With it, the longest cut would still hold both complete entries and
  // parse successfully, which the loop below counts as a failure.
  accels.pop_back();
  auto icon = IconDib(16, 16, 4, 7);
  auto cursor = IconDib(16, 16, 1, 7, true, 1, 1);
  // The uncut records must parse first; otherwise the refusals below would prove nothing about the
  // cuts.
  ASSERT_TRUE(DialogTemplate::Parse(dialog));
  ASSERT_TRUE(MenuTemplate::Parse(menu));
  ASSERT_TRUE(AccelTable::Parse(accels));
  ASSERT_TRUE(DecodeIconImage(icon, false));
  ASSERT_TRUE(DecodeIconImage(cursor, true));
  for (size_t n = 0; n < dialog.size(); ++n)
    EXPECT_FALSE(DialogTemplate::Parse(std::span(dialog).first(n))) << n;
  for (size_t n = 0; n < menu.size(); ++n) EXPECT_FALSE(MenuTemplate::Parse(std::span(menu).first(n))) << n;
  for (size_t n = 0; n < accels.size(); ++n) EXPECT_FALSE(AccelTable::Parse(std::span(accels).first(n))) << n;
  for (size_t n = 0; n < icon.size(); ++n) EXPECT_FALSE(DecodeIconImage(std::span(icon).first(n), false)) << n;
  for (size_t n = 0; n < cursor.size(); ++n) EXPECT_FALSE(DecodeIconImage(std::span(cursor).first(n), true)) << n;
  auto group = Group(false, {1, 2});
  // Answers any id with the same valid icon, so a refused group can only be due to its own missing
  // bytes.
  ImageLookup lookup = [&](WORD) -> std::optional<std::span<const BYTE>> { return std::span<const BYTE>(icon); };
  ASSERT_TRUE(IconImages::Parse(group, lookup));
  for (size_t n = 0; n < group.size(); ++n) EXPECT_FALSE(IconImages::Parse(std::span(group).first(n), lookup)) << n;
}

}  // namespace

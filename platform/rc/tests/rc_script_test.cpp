// Compiles a script that uses every statement and option, then reads each
// resource back through the platform's index and decoders.
#include "rc_run.h"

#include <gtest/gtest.h>

#include "kernel/res_accel.h"
#include "kernel/res_dialog.h"
#include "kernel/res_icon.h"
#include "kernel/res_index.h"
#include "kernel/res_menu.h"
#include "kernel/res_version.h"

#include <cstring>
#include <optional>

namespace {

using namespace w16::res;
using rctest::ReadBytes;

// WS_CHILD, 0x40000000, with WS_VISIBLE, 0x10000000: the bits that the expected control styles
// share.
constexpr DWORD kChildVisible = 0x50000000;

// Compiles the script once for the whole suite and lets the tests read the shared result. They
// must not change it, since a later test would see the change.
class AllScript : public ::testing::Test {
 protected:
  // Nothing is asserted here: a failed compile or an unreadable output leaves a null index, which
  // SetUp then reports for the test about to run.
  static void SetUpTestSuite() {
    auto dir = rctest::ScratchDir("all");
    result_ = new rctest::RcResult(rctest::RunRc(std::string(W16RC_DATA) + "/all.rc", dir));
    blob_ = new std::vector<BYTE>(ReadBytes(result_->out));
    std::string why;
    auto index = ResourceIndex::Open(*blob_, &why);
    index_ = index ? new ResourceIndex(*index) : nullptr;
  }
  // The index goes before the bytes it was opened on, so the order holds even if it merely refers
  // to them.
  static void TearDownTestSuite() {
    delete index_;
    delete blob_;
    delete result_;
  }
  // A fatal failure here makes GoogleTest skip the test body, so the bodies can use index_ without
  // checking it.
  void SetUp() override {
    ASSERT_EQ(result_->exitCode, 0) << result_->errors;
    ASSERT_NE(index_, nullptr);
  }

  // A missing resource is recorded as a failure and gives an empty span, so the caller carries on
  // without a null pointer. EXPECT is used because ASSERT cannot stand in a function that returns
  // a value.
  static std::span<const BYTE> Data(ResKey type, ResKey name) {
    const ResEntry* e = index_->Find(type, name);
    EXPECT_NE(e, nullptr) << "missing resource";
    return e ? e->data : std::span<const BYTE>();
  }
  static std::vector<BYTE> Bytes(std::span<const BYTE> s) { return {s.begin(), s.end()}; }

  static rctest::RcResult* result_;
  static std::vector<BYTE>* blob_;
  static ResourceIndex* index_;
};

rctest::RcResult* AllScript::result_ = nullptr;
std::vector<BYTE>* AllScript::blob_ = nullptr;
ResourceIndex* AllScript::index_ = nullptr;

// Strings are stored in blocks of 16. Ids 0 to 15 share a block, so the undefined 13 reads as
// empty, and 16 is empty because 17 created its block. Id 100 belongs to the block for 96 to 111,
// which does not exist, so it gives no value at all.
TEST_F(AllScript, StringsReadBackWithEscapesAndWindows1252) {
  struct Case {
    WORD id;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {0, "DLL version %u.%02u%c (%s)"},
      {10, "Operation Canceled"},
      {11, "Say \"hi\"\tnowAA\\"},
      {12, "M\xFCller"},  // the script is UTF-8; the resource is Windows-1252
      {13, ""},           // not defined, but its block exists
      {16, ""},
      {17, "123456789012345678901234567890123456789012345678901234567890"},
      {65535, "last"},
      {100, std::nullopt},  // no block at all
  };
  for (const Case& c : cases) {
    auto s = index_->String(c.id);
    // Asserted before the texts are compared, so the expected text is read only when there is one.
    ASSERT_EQ(s.has_value(), c.text.has_value()) << "string " << c.id;
    if (s) {
      EXPECT_EQ(std::string(*s), *c.text) << "string " << c.id;
    }
  }
}

TEST_F(AllScript, ProgressDialogKeepsStyleFontAndControls) {
  auto d = DialogTemplate::Parse(Data(ResKey::Id(kRtDialog), ResKey::Text("progress")));
  ASSERT_TRUE(d);
  // WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU and DS_MODALFRAME make 0x90C80080; DS_SETFONT
  // adds 0x40 because the template carries a font.
  EXPECT_EQ(d->style, 0x90C800C0u);  // as written, plus DS_SETFONT
  EXPECT_EQ(d->x, 34);
  EXPECT_EQ(d->y, 20);
  EXPECT_EQ(d->cx, 192);
  EXPECT_EQ(d->cy, 54);
  EXPECT_FALSE(d->menu);
  EXPECT_EQ(d->caption, "");
  EXPECT_TRUE(d->hasFont);
  EXPECT_EQ(d->pointSize, 8);
  EXPECT_EQ(d->faceName, "helv");
  ASSERT_EQ(d->items.size(), 3u);
  // WS_TABSTOP, 0x10000, with button style 1, the default push button.
  EXPECT_EQ(d->items[0].style, kChildVisible | 0x00010001u);
  EXPECT_EQ(d->items[0].classByte, kClassButton);
  EXPECT_EQ(d->items[0].text.text, "Cancel");
  EXPECT_EQ(d->items[0].id, 2);
  // WS_GROUP, 0x20000, with static style 1, centred text.
  EXPECT_EQ(d->items[1].style, kChildVisible | 0x00020001u);
  EXPECT_EQ(d->items[2].classByte, kClassStatic);  // "static" names the predefined class
  EXPECT_EQ(d->items[2].style, kChildVisible | 7u);
}

TEST_F(AllScript, EveryControlGetsItsDefaultStyleClassAndText) {
  auto d = DialogTemplate::Parse(Data(ResKey::Id(kRtDialog), ResKey::Id(300)));
  ASSERT_TRUE(d);
  // WS_BORDER is already inside WS_CAPTION, so the sum is 0x80000000 + 0x00C00000 + 0x00080000.
  EXPECT_EQ(d->style, 0x80C80000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU, and WS_CAPTION
  EXPECT_FALSE(d->hasFont);
  EXPECT_EQ(d->caption, "Every control");
  ASSERT_TRUE(d->menu);
  EXPECT_FALSE(d->menu->isId);
  EXPECT_EQ(d->menu->text, "MAINMENU");
  EXPECT_EQ(d->className, "FullClass");

  // The expected form of a control. A cls of 0 means that className holds the class; otherwise
  // className is empty. The ordinal counts only when text is null.
  struct Case {
    WORD id;
    BYTE cls;
    const char* className;
    DWORD style;
    const char* text;  // nullptr: an ordinal
    WORD ordinal;
  };
  // Rows stand in template order and are matched by position, since id 421 occurs twice and cannot
  // serve as a key. Beyond the shared bits, 0x10000 is WS_TABSTOP and 0x20000 is WS_GROUP. The
  // list box value 0xA00001 is WS_BORDER, WS_VSCROLL and style 1; the combo box value 0x210003 is
  // WS_VSCROLL, WS_TABSTOP and CBS_DROPDOWNLIST.
  const Case cases[] = {
      {1, kClassStatic, "", kChildVisible | 0x20000, "Left", 0},
      {2, kClassStatic, "", kChildVisible | 0x20002, "Right", 0},
      {3, kClassStatic, "", kChildVisible | 0x00001, "Centre", 0},  // NOT WS_GROUP
      {4, kClassButton, "", kChildVisible | 0x10000, "Push", 0},
      {5, kClassButton, "", kChildVisible | 0x10001, "Default", 0},
      {6, kClassButton, "", kChildVisible | 0x10002, "Check", 0},
      {7, kClassButton, "", kChildVisible | 0x10003, "Auto check", 0},
      {8, kClassButton, "", kChildVisible | 0x10004, "Radio", 0},
      {9, kClassButton, "", kChildVisible | 0x10009, "Auto radio", 0},
      {10, kClassButton, "", kChildVisible | 0x00007, "Group", 0},
      {11, kClassEdit, "", kChildVisible | 0x10080, "", 0},  // NOT WS_BORDER
      {12, kClassListBox, "", kChildVisible | 0xA00001, "", 0},
      {13, kClassComboBox, "", kChildVisible | 0x210003, "", 0},
      {14, kClassScrollBar, "", kChildVisible | 0x1, "", 0},
      {15, kClassStatic, "", kChildVisible | 0x3, "AppIcon", 0},
      {16, kClassStatic, "", 0x40000003, nullptr, 7},  // NOT WS_VISIBLE
      {421, 0, "MicroScroll", kChildVisible | 0x10001, "Spin", 0},
      {421, kClassButton, "", kChildVisible | 0x3, "Twin", 0},  // a duplicate id is kept
      {0xFFFF, kClassEdit, "", kChildVisible, nullptr, 9},
  };
  // Must hold before the loop indexes both lists with the same i.
  ASSERT_EQ(d->items.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const DialogItem& it = d->items[i];
    SCOPED_TRACE("control " + std::to_string(i));
    EXPECT_EQ(it.id, c.id);
    EXPECT_EQ(it.classByte, c.cls);
    EXPECT_EQ(it.className, c.className);
    EXPECT_EQ(it.style, c.style);
    EXPECT_EQ(it.text.isId, c.text == nullptr);
    if (c.text) {
      EXPECT_EQ(it.text.text, c.text);
    } else {
      EXPECT_EQ(it.text.id, c.ordinal);
    }
    EXPECT_TRUE(it.extra.empty());
  }
  // Position 16 is the first control with id 421. Its coordinate must come back signed, not as
  // 65535.
  EXPECT_EQ(d->items[16].x, -1);
  // Expressions: (2 + 3) * 4 - 6 / 2, 0x10 & 0x18, ~0xFFF0 & 0xF, 20L.
  EXPECT_EQ(d->items[18].x, 17);
  // The four results are 20 - 3 = 17, then 0x10 = 16, then 0xF = 15, then 20. The first shows that
  // multiplication and division bind tighter than subtraction, the third that ~ is applied before
  // &.
  EXPECT_EQ(d->items[18].y, 16);
  EXPECT_EQ(d->items[18].cx, 15);
  EXPECT_EQ(d->items[18].cy, 20);
  EXPECT_EQ(d->items[15].cx, 0);
}

// Flags are compared whole. The last entry at a level must not show the stored format's end mark,
// 0x80; the end of the vector takes its place.
TEST_F(AllScript, MenuKeepsItsTreeAndOptions) {
  auto m = MenuTemplate::Parse(Data(ResKey::Id(kRtMenu), ResKey::Text("MainMenu")));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->items.size(), 2u);
  const auto& file = m->items[0];
  EXPECT_EQ(file.text, "&File");
  // 0x10 marks a popup, so the INACTIVE popup further down is 0x10 + 0x02 = 0x12.
  EXPECT_EQ(file.flags, 0x10);
  ASSERT_EQ(file.popup.size(), 4u);
  EXPECT_EQ(file.popup[0].text, "&Open...\tCtrl+O");
  EXPECT_EQ(file.popup[0].id, 1001);
  EXPECT_EQ(file.popup[0].flags, 0);
  EXPECT_EQ(file.popup[1].flags, 0x09);  // CHECKED GRAYED
  EXPECT_TRUE(file.popup[2].IsSeparator());
  const auto& recent = file.popup[3];
  EXPECT_EQ(recent.flags, 0x12);  // INACTIVE popup
  ASSERT_EQ(recent.popup.size(), 2u);
  // 0x40 starts a new column, and 0x20 does so with a dividing bar.
  EXPECT_EQ(recent.popup[0].flags, 0x40);
  EXPECT_EQ(recent.popup[1].flags, 0x20);
  EXPECT_EQ(recent.popup[1].id, 1102);
  EXPECT_EQ(m->items[1].flags, 0x4000);  // HELP
  EXPECT_EQ(m->items[1].id, 1200);
}

TEST_F(AllScript, AcceleratorKeysAndFlags) {
  auto a = AccelTable::Parse(Data(ResKey::Id(kRtAccelerator), ResKey::Text("ACCKEYS")));
  ASSERT_TRUE(a);
  // Flag bits are 0x01 virtual key, 0x02 no invert, 0x04 Shift, 0x08 Ctrl and 0x10 Alt, so 0x07 is
  // Shift with a virtual key and no invert. Key 0x13 is the control character for S, 0x53 - 0x40.
  // The last row has flags 0, so the stored end mark 0x80 must be gone after parsing.
  const AccelEntry expected[] = {
      {0x00, 'o', 1001},  {0x00, 0x13, 1002}, {0x09, 'A', 1003}, {0x01, 0x70, 1004},
      {0x11, 0x08, 1005}, {0x07, 0x2E, 1006}, {0x00, 65, 1007},
  };
  ASSERT_EQ(a->entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(a->entries[i].flags, expected[i].flags) << i;
    EXPECT_EQ(a->entries[i].key, expected[i].key) << i;
    EXPECT_EQ(a->entries[i].cmd, expected[i].cmd) << i;
  }
}

TEST_F(AllScript, BitmapsArePackedDibsWithAWindows3Header) {
  // The file without its file header, biSizeImage filled in.
  auto file = ReadBytes(std::string(W16RC_DATA) + "/small.bmp");
  // 14 bytes is the size of the BITMAPFILEHEADER, which a bitmap resource does not keep.
  std::vector<BYTE> packed(file.begin() + 14, file.end());
  // Offset 20 is biSizeImage. Writing its low byte is enough for the value 8.
  packed[20] = 8;
  EXPECT_EQ(Bytes(Data(ResKey::Id(kRtBitmap), ResKey::Text("SMALL"))), packed);

  auto v5 = Bytes(Data(ResKey::Id(kRtBitmap), ResKey::Id(200)));
  // 40 bytes of header plus one row: a single 24-bit pixel is 3 bytes, padded to 4. That padding
  // is the 0 at the end of the expected pixel data.
  ASSERT_EQ(v5.size(), 44u);
  EXPECT_EQ(v5[0], 40);  // the 124-byte header became a BITMAPINFOHEADER
  EXPECT_EQ(v5[14], 24);
  EXPECT_EQ(v5[20], 4);  // biSizeImage
  EXPECT_EQ(std::vector<BYTE>(v5.begin() + 40, v5.end()), (std::vector<BYTE>{10, 20, 30, 0}));
}

TEST_F(AllScript, IconGroupGivesTheBest32x32ImageFirst) {
  // Turns an image id from the group into that image's bytes. It needs no capture because index_
  // is static.
  ImageLookup lookup = [](WORD id) -> std::optional<std::span<const BYTE>> {
    const ResEntry* e = index_->Find(ResKey::Id(kRtIcon), ResKey::Id(id));
    if (!e) return std::nullopt;
    return e->data;
  };
  auto icons = IconImages::Parse(Data(ResKey::Id(kRtGroupIcon), ResKey::Text("appicon")), lookup);
  ASSERT_TRUE(icons);
  ASSERT_EQ(icons->images.size(), 2u);
  const IconImage& big = icons->images[0];
  EXPECT_EQ(big.width, 32);
  EXPECT_EQ(big.height, 32);
  EXPECT_EQ(big.bitCount, 1);
  // The first image has resource id 2, so the list is ordered by fit and not by id.
  EXPECT_EQ(big.resourceId, 2);
  // Header, two palette entries of 4 bytes, and 32 rows of 4 bytes: 40 + 8 + 128 = 176. A row of
  // 32 one-bit pixels is exactly 4 bytes.
  ASSERT_EQ(big.xorDib.size(), 40u + 2 * 4 + 4 * 32);
  // An icon's stored header counts the XOR and AND masks together, 64 rows here; after the split
  // the height must be halved.
  EXPECT_EQ(big.xorDib[8], 32);  // the XOR DIB's own height
  EXPECT_EQ(big.xorDib.back(), 0xAA);
  EXPECT_EQ(big.andStride, 4u);
  EXPECT_EQ(big.andMask, std::vector<BYTE>(4 * 32, 0x0F));
  EXPECT_EQ(icons->images[1].width, 16);
  EXPECT_EQ(icons->images[1].bitCount, 4);
  EXPECT_EQ(icons->images[1].resourceId, 1);
}

// A cursor image has two WORDs, x and then y, ahead of its bitmap header. The decoder must take
// them off before reading the size, or the width would be wrong as well.
TEST_F(AllScript, CursorImageStartsWithItsHotSpot) {
  ImageLookup lookup = [](WORD id) -> std::optional<std::span<const BYTE>> {
    const ResEntry* e = index_->Find(ResKey::Id(kRtCursor), ResKey::Id(id));
    if (!e) return std::nullopt;
    return e->data;
  };
  auto cursors = CursorImages::Parse(Data(ResKey::Id(kRtGroupCursor), ResKey::Text("ARROW")), lookup);
  ASSERT_TRUE(cursors);
  ASSERT_EQ(cursors->images.size(), 1u);
  EXPECT_EQ(cursors->images[0].hotSpot.x, 5);
  EXPECT_EQ(cursors->images[0].hotSpot.y, 7);
  EXPECT_EQ(cursors->images[0].width, 32);
}

TEST_F(AllScript, VersionInfoWalksToFixedInfoStringsAndTranslation) {
  auto block = Data(ResKey::Id(kRtVersion), ResKey::Id(1));
  // The length stored in the block must cover the resource exactly, with no bytes left over.
  EXPECT_EQ(VersionBlockSize(block), block.size());
  auto fixed = QueryVersionValue(block, "\\");
  ASSERT_TRUE(fixed);
  ASSERT_EQ(fixed->size(), 52u);
  auto u32 = [&](size_t at) { return DWORD((*fixed)[at]) | DWORD((*fixed)[at + 1]) << 8 |
                                     DWORD((*fixed)[at + 2]) << 16 | DWORD((*fixed)[at + 3]) << 24; };
  // The signature that opens a VS_FIXEDFILEINFO. The version pairs follow at 8 and 12 for the file
  // and at 16 and 20 for the product.
  EXPECT_EQ(u32(0), 0xFEEF04BDu);
  EXPECT_EQ(u32(8), 27u);          // 0.27
  EXPECT_EQ(u32(12), 5u << 16);    // release 5
  // 1 goes into the high word and 2 into the low word. The two parts that were not written are 0
  // at offset 20.
  EXPECT_EQ(u32(16), 0x00010002u); // PRODUCTVERSION 1,2
  EXPECT_EQ(u32(20), 0u);
  EXPECT_EQ(u32(24), 0x3Fu);
  EXPECT_EQ(u32(32), 0x10001u);
  EXPECT_EQ(u32(36), 2u);

  auto text = [&](const char* path) -> std::string {
    auto v = QueryVersionValue(block, path);
    return v ? std::string(v->begin(), v->end()) : "<none>";
  };
  using namespace std::string_literals;
  EXPECT_EQ(text("\\StringFileInfo\\040904E4\\FileDescription"), "All statements\0"s);
  // The path is in lower case here, so block names must be matched without regard to case.
  EXPECT_EQ(text("\\stringfileinfo\\040904e4\\fileversion"), "0.27.5\0"s);
  // A binary value: four bytes, with no closing zero as the strings have.
  EXPECT_EQ(text("\\VarFileInfo\\Translation"), "\x09\x04\xE4\x04"s);
  EXPECT_EQ(text("\\StringFileInfo\\040904E4\\Missing"), "<none>");
}

TEST_F(AllScript, RawDataInlineFromFilesAndUserTypes) {
  // Values follow one another without padding, and strings get no closing zero. Numbers are stored
  // lowest byte first: 34 12 is the WORD 0x1234, and BC 9A 78 56 is the 32-bit 0x56789ABC.
  EXPECT_EQ(Bytes(Data(ResKey::Id(kRtRcData), ResKey::Text("INLINE"))),
            (std::vector<BYTE>{'a', 'b', 0x34, 0x12, 0xBC, 0x9A, 0x78, 0x56, 0xFF, 0xFF, 'c'}));
  auto file = ReadBytes(std::string(W16RC_DATA) + "/blob.bin");
  EXPECT_EQ(Bytes(Data(ResKey::Id(kRtRcData), ResKey::Text("FromFile"))), file);
  // Two plain numbers take a WORD each, so 1 and 2 become four bytes.
  EXPECT_EQ(Bytes(Data(ResKey::Text("mytype"), ResKey::Id(7))), (std::vector<BYTE>{1, 0, 2, 0}));
  EXPECT_EQ(Bytes(Data(ResKey::Text("MyType"), ResKey::Text("filedata"))), file);
  // A type may also be a number of the script's own, here 300.
  EXPECT_EQ(Bytes(Data(ResKey::Id(300), ResKey::Text("OTHER"))), (std::vector<BYTE>{3, 0}));
}

// An API name is either text or a number carried in the pointer itself, as MAKEINTRESOURCE makes
// it, and "#200" is text that means the same number. Text names match in either case, but only
// whole: "smal" must not find "small".
TEST_F(AllScript, NamesFromTheApiFindIdsNamesAndHashNumbers) {
  struct Case {
    WORD type;
    LPCSTR name;
  };
  const Case found[] = {
      {kRtBitmap, "#200"},
      {kRtBitmap, MAKEINTRESOURCE(200)},
      {kRtBitmap, "small"},
      {kRtDialog, "Progress"},
      {kRtMenu, "MAINMENU"},
  };
  for (const Case& c : found)
    EXPECT_NE(index_->Find(ResKey::Id(c.type), ResKey::FromApi(c.name)), nullptr);
  EXPECT_EQ(index_->Find(ResKey::Id(kRtBitmap), ResKey::FromApi("#201")), nullptr);
  EXPECT_EQ(index_->Find(ResKey::Id(kRtBitmap), ResKey::FromApi("smal")), nullptr);
}

TEST_F(AllScript, DepfileNamesHeadersAndEveryFileAStatementReads) {
  std::string d = rctest::ReadText(result_->depfile);
  for (const char* part : {"all.rc", "all.h", "w16/types.h", "small.bmp", "v5.bmp", "two.ico", "arrow.cur", "blob.bin"})
    EXPECT_NE(d.find(part), std::string::npos) << part;
  // The first and last positions agree only if the name occurs once, although two resources hold
  // this file's bytes.
  EXPECT_EQ(d.find("blob.bin"), d.rfind("blob.bin"));  // listed once
  // A search from position 0 that returns 0 means the text starts with the output path and a
  // colon, the target of a make rule.
  EXPECT_EQ(d.rfind(result_->out.string() + ":", 0), 0u);
}

}  // namespace

// Pages through the KWB library: the bytes the writer puts out, the round
// trip into a fresh page, and the reader's answers to crafted files.
#include <qz_testing.h>

#include <cstring>

#include "kwb_fixture.h"
#include "page_tree.h"

namespace {

int LiveGlobalBlocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

class KwbPageTest : public KwbTest {
 protected:
  void SetUp() override {
    KwbTest::SetUp();
    blocksBefore_ = LiveGlobalBlocks();
  }
  void TearDown() override {
    for (HGLOBAL p : pages_) EXPECT_EQ(GPDELETEOBJECTDIRECT(p), 0);
    pages_.clear();
    KwbTest::TearDown();
  }

  HGLOBAL NewPage() {
    HGLOBAL p = GPCREATEPAGE(HWND(), "Page");
    EXPECT_TRUE(p);
    pages_.push_back(p);
    return p;
  }
  static GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
  static GPVALUE Get(HGLOBAL h, WORD id, LPVOID p = nullptr) {
    return GPGETOBJECTATTRIBUTEDIRECT(h, id, p);
  }
  static WORD W(HGLOBAL h) { return WORD(h); }
  HGLOBAL Add(HGLOBAL page, WORD type) {
    HGLOBAL h = GPCREATEOBJECT(page, type);
    EXPECT_TRUE(h);
    EXPECT_EQ(Set(page, SPA_ADDCHILD, W(h)), 0) << type;
    return h;
  }

  HGLOBAL Member(HGLOBAL page, HGLOBAL bag, WORD type) {
    HGLOBAL h = GPCREATEOBJECT(page, type);
    EXPECT_TRUE(h);
    EXPECT_EQ(Set(bag, SBA_APPEND, W(h)), 0) << type;
    Set(h, SOA_OWNER, W(bag));
    return h;
  }

  Bytes WritePage(HGLOBAL page, WORD* result = nullptr) {
    KWBMEMDESC desc{};
    desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
    WORD e = KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page, "", desc, 0, 0, 0);
    if (result) *result = e;
    else EXPECT_EQ(e, 0);
    Bytes out;
    HGLOBAL h = HGLOBAL(desc[KWB_MEMDESC_HANDLE]);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (p) {
      uint32_t stored = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
      if (stored) out.assign(p + 4, p + 4 + (stored - 1));
      GlobalUnlock(h);
    }
    GlobalFree(h);
    return out;
  }
  WORD ReadPage(const Bytes& bytes, HGLOBAL page) {
    KWBRequest r{};
    r.flags = KWBF_READPAGE;
    r.pageHandle = page;
    return ReadFromMemory(bytes, r);
  }

  std::vector<HGLOBAL> pages_;
  int blocksBefore_ = 0;
};

// The values the model itself does not take back as they are: a zero
// label divisor becomes 1, an explode mode of 0 the default 1, and the
// fit and band flags gain the bit their Set derives. A page read back
// holds them as the model makes them; a second trip changes nothing.
std::string WithoutNormalised(const std::string& tree) {
  std::string out, line;
  for (size_t i = 0; i < tree.size(); i = tree.find('\n', i) + 1) {
    line = tree.substr(i, tree.find('\n', i) - i);
    const std::string t = line.substr(line.find_first_not_of(' '));
    if (t.rfind("42D ", 0) == 0 || t.rfind("336 ", 0) == 0 || t.rfind("31A ", 0) == 0 ||
        t.rfind("329 ", 0) == 0)
      continue;
    out += line + "\n";
  }
  return out;
}

TEST_F(KwbPageTest, APageComesBackEqualAttributeForAttribute) {
  HGLOBAL page = NewPage();
  ASSERT_EQ(Set(page, SPA_NEWGRAPH, MAKELONG(1, 1)), 0);
  ASSERT_EQ(Set(page, SPA_NEWGRAPH, MAKELONG(2, 5)), 0);
  ASSERT_EQ(Set(page, SPA_NEWGRAPH, MAKELONG(3, 0)), 0);
  HGLOBAL text = Add(page, GPOT_TEXT);
  Set(text, 0x50B, reinterpret_cast<GPVALUE>("{\\rtf1\\ansi0{\\fonttbl\\f0\\fnil Arial;}{\\b Run} 1}"));
  Set(text, 0x509, GPVALUE(DWORD(LONG(-900))));
  Add(page, GPOT_LINE);
  Add(page, GPOT_SOLID);
  // A bag of a text and a line inside a bag.
  HGLOBAL outer = Add(page, GPOT_BAG);
  HGLOBAL inner = Member(page, outer, GPOT_BAG);
  Set(Member(page, inner, GPOT_TEXT), 0x502, reinterpret_cast<GPVALUE>("Inside"));
  Member(page, inner, GPOT_LINE);
  Add(page, GPOT_EXTERNAL);
  const std::string before = PageTree(page);
  Bytes bytes = WritePage(page);
  ASSERT_FALSE(bytes.empty());
  HGLOBAL back = NewPage();
  EXPECT_EQ(ReadPage(bytes, back), 0);
  const std::string once = PageTree(back);
  EXPECT_EQ(WithoutNormalised(once), WithoutNormalised(before));
  EXPECT_EQ(PageTreeObjects(back), PageTreeObjects(page));
  HGLOBAL again = NewPage();
  EXPECT_EQ(ReadPage(WritePage(back), again), 0);
  EXPECT_EQ(PageTree(again), once);
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
  if (getenv("KWB_DUMP")) { FILE* f = fopen("/tmp/a.txt", "w"); fputs(before.c_str(), f); fclose(f); f = fopen("/tmp/b.txt", "w"); fputs(once.c_str(), f); fclose(f); }
}

}  // namespace

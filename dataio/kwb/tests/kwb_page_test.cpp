// Pages through the KWB library: the bytes the writer puts out, the round
// trip into a fresh page, and the reader's answers to crafted files.
#include <qz_testing.h>

#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "kwb_fixture.h"
#include "page_tree.h"

namespace {

// Keeps the pages made by NewPage in pages_ and deletes them at the end. WritePage and ReadPage
// carry a page through a memory stream, and the thin wrappers Set and Get reach the attributes of
// pages and objects alike.
class KwbPageTest : public KwbTest {
 protected:
  void SetUp() override {
    KwbTest::SetUp();
    blocksBefore_ = LiveGlobalBlocks();
  }
  // Pages go before the base class closes the worksheets and shuts the library down. A test that
  // deletes a page itself must also take it out of pages_, or it would be deleted a second time
  // here.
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

  // Starts with a 16-byte block that the writer has to enlarge, and TakeMemory frees it
  // afterwards. With a null result a failed write is reported here; a caller that passes result
  // must check the code itself.
  Bytes WritePage(HGLOBAL page, WORD* result = nullptr) {
    KWBMEMDESC desc{};
    desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
    WORD e = KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page, "", desc, 0, 0, 0);
    if (result) *result = e;
    else EXPECT_EQ(e, 0);
    return TakeMemory(desc);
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

// The first trip is compared through WithoutNormalised, because some values may come back in
// another form. A second trip has nothing left to settle, so its tree must equal the first copy's
// in full.
TEST_F(KwbPageTest, APageComesBackEqualAttributeForAttribute) {
  HGLOBAL page = NewPage();
  ASSERT_TRUE(FillRoundTripPage(page));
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
}


// A rich text saved and read back keeps its document: after the first trip
// every further one writes the same file and the text the same document.
TEST_F(KwbPageTest, ARichTextComesBackTheSameEveryTrip) {
  HGLOBAL page = NewPage();
  HGLOBAL text = Add(page, GPOT_TEXT);
  ASSERT_GT(Set(text, 0x500, reinterpret_cast<GPVALUE>("Red run")), 0u);
  // Each pair put into 0x506 holds the offsets of one word, 0 to 3 for "Red" and 4 to 7 for "run".
  // Different attributes are set after each pair, so the document has two unlike runs.
  Set(text, 0x506, MAKELONG(0, 3));
  Set(text, 0x50F, 0x000000FF);
  Set(text, 0x50D, 1);
  Set(text, 0x506, MAKELONG(4, 7));
  Set(text, 0x510, reinterpret_cast<GPVALUE>("Courier"));
  auto Document = [](HGLOBAL page) {
    char doc[512] = {};
    HGLOBAL t = HGLOBAL(Get(page, SPA_CHILDBYINDEX, nullptr));
    Get(t, 0x50B, doc);
    return std::string(doc);
  };
  const std::string first = Document(page);
  // This first file is read but not compared: files[0] is written from the first copy, and the two
  // later files must equal that one. The document text, by contrast, must equal the original's on
  // every trip.
  Bytes file = WritePage(page);
  std::vector<Bytes> files;
  for (int trip = 0; trip < 3; ++trip) {
    HGLOBAL back = NewPage();
    ASSERT_EQ(ReadPage(file, back), 0);
    EXPECT_EQ(Document(back), first) << "trip " << trip;
    file = WritePage(back);
    files.push_back(file);
  }
  EXPECT_EQ(files[1], files[0]);
  EXPECT_EQ(files[2], files[0]);
}

// ---- Files assembled by hand ----

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes LE(uint32_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}
// A tag with its data after it.
Bytes Data(uint16_t id, uint8_t type, const Bytes& data) {
  Builder b;
  b.tag(id, type, 0, uint32_t(data.size())).raw(data.data(), data.size());
  return b.b;
}
// A tag of at most four bytes carried in its length field.
Bytes Imm(uint16_t id, uint8_t type, const Bytes& data) {
  Bytes field = data;
  field.resize(4, 0);
  Builder b;
  // The two low flag bits hold the size, and four bytes wrap to 0 there: two bytes give flags
  // 0x06, four give 0x04. Unused bytes of the field stay zero.
  b.u16(id).u8(type).u8(uint8_t(0x04 | (data.size() & 3))).raw(field.data(), 4);
  return b.b;
}
Bytes Obj(uint16_t id, const Bytes& body) { return Cat({Builder().tag(id, 5, 0, uint32_t(body.size())).b, body}); }
Bytes Header(uint32_t type, uint32_t parent) { return Data(0x7010, 5, Cat({LE(type, 4), LE(parent, 4)})); }
// The number and the header come before the other tags, and parent names the owner's attribute
// that takes the child. Without further tags the body is 8 + 16 = 24 bytes and the whole object
// 32.
Bytes Child(uint16_t context, uint16_t number, uint32_t type, uint32_t parent, const Bytes& tags) {
  return Obj(context, Cat({Imm(0x7001, 2, LE(number, 2)), Header(type, parent), tags}));
}
Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end() + 0) ; }
// The directory in the header stays empty, so the reader has to find the page without it. The
// stored name counts its zero: 13 letters make 14 bytes.
Bytes PageFile(const Bytes& contents) {
  std::string name = "QZGraphicPage";
  Bytes n(name.begin(), name.end());
  n.push_back(0);
  return Cat({Builder().header().b, Obj(0x8200, Cat({Data(0x7002, 0, n), contents}))});
}

// Reads hand-made files and looks at the children the page ends up with. Read leaves the page in
// page_ for further queries, and Children also lists the objects of a bag or a graph when given
// their list attribute.
class KwbCraftedPageTest : public KwbPageTest {
 protected:
  // The page's children after reading the file into a fresh page.
  std::vector<HGLOBAL> Read(const Bytes& file, WORD expect = 0) {
    page_ = NewPage();
    EXPECT_EQ(ReadPage(file, page_), expect);
    return Children(page_);
  }
  // Children passes no context of its own to the callback. The result is reached through
  // g_children, which points to a local vector and is therefore set only during the walk.
  static GPVALUE CALLBACK Collect(HGLOBAL child, WORD, WORD, LONG_PTR) {
    g_children->push_back(child);
    return 0;
  }
  static std::vector<HGLOBAL> Children(HGLOBAL owner, WORD list = SPA_CHILDREN) {
    std::vector<HGLOBAL> out;
    g_children = &out;
    Set(owner, list, reinterpret_cast<GPVALUE>(&Collect));
    g_children = nullptr;
    return out;
  }
  static std::vector<HGLOBAL>* g_children;
  HGLOBAL page_ = HGLOBAL();
};
std::vector<HGLOBAL>* KwbCraftedPageTest::g_children;

TEST_F(KwbCraftedPageTest, OnlyStoredAttributesWithDataOfTheirKindAreSet) {
  struct Case {
    const char* what;
    Bytes tag;
    WORD attr;
    LONG expected;  // the text's value after the read
  };
  // The value 450 reaches 0x509 only as type 2 in two bytes. A wrong type, a wrong size, an id
  // that is not stored or one that belongs to a plot leaves the value at 0, and the text itself is
  // still made.
  const Case cases[] = {
      {"a stored angle", Imm(0x509, 2, LE(450, 2)), 0x509, 450},
      {"an angle as a 32-bit value", Imm(0x509, 4, LE(450, 4)), 0x509, 0},
      {"an angle of four bytes", Imm(0x509, 2, LE(450, 4)), 0x509, 0},
      {"an angle that is not stored", Imm(0x50A, 2, LE(450, 2)), 0x50A, 0},
      {"a stored alignment", Imm(0x512, 4, LE(2, 4)), 0x512, 2},
      {"an alignment as a colour", Imm(0x512, 11, LE(2, 4)), 0x512, 0},
      {"a plot's id on a text", Imm(0x334, 2, LE(450, 2)), 0x509, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto children = Read(PageFile(Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, c.tag)));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(LONG(DWORD(Get(children[0], c.attr))), c.expected);
  }
  // Texts: up to 4096 bytes, zero-terminated by the reader.
  std::string font = "Times";
  auto children = Read(PageFile(Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, Data(0x502, 0, Text(font)))));
  ASSERT_EQ(children.size(), 1u);
  char got[600] = "";
  Get(children[0], 0x502, got);
  EXPECT_STREQ(got, "Times");
  // 5000 bytes exceed the 4096 limit, so the tag is skipped as a whole and not cut short: the font
  // keeps its default while the object stays.
  children = Read(PageFile(
      Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, Data(0x502, 0, Bytes(5000, 'x')))));
  ASSERT_EQ(children.size(), 1u);
  Get(children[0], 0x502, got);
  EXPECT_STREQ(got, "Arial") << "a 5000-byte text is passed over";
  // An External's procedures are not stored: a file cannot set them.
  children = Read(PageFile(Child(0x7100, 1, GPOT_EXTERNAL, SPA_CHILDREN,
                                 Imm(SXA_RENDERPROC, 4, LE(0x12345678, 4)))));
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(Get(children[0], SXA_RENDERPROC), 0);
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
}

TEST_F(KwbCraftedPageTest, ANegativeAngleComesBackNegative) {
  // 0x334 = -900 is stored as the bytes 7C FC.
  Bytes plot = Child(0x7100, 2, GPOT_PLOT, 0x20C, Imm(0x334, 2, {0x7C, 0xFC}));
  auto children = Read(PageFile(Child(0x7100, 1, GPOT_GRAPH, SPA_CHILDREN, plot)));
  ASSERT_EQ(children.size(), 1u);
  auto plots = Children(children[0], 0x20C);
  ASSERT_EQ(plots.size(), 1u);
  // The two bytes make 0xFC7C; widened without its sign that would be 64636, so the sign has to be
  // extended to get -900.
  EXPECT_EQ(LONG(DWORD(Get(plots[0], 0x334))), -900);
}

TEST_F(KwbCraftedPageTest, ObjectsAreMadeOnlyWhereTheirOwnerTakesThem) {
  // The library's first objects load what it keeps for good.
  Read(PageFile(Child(0x7100, 1, GPOT_GRAPH, SPA_CHILDREN, Child(0x7100, 2, GPOT_TEXT, 0x20D, {}))));
  // The warm-up page is deleted again, and dropped from pages_ so that TearDown leaves it alone.
  // Only then is the block count a baseline for the cases below.
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
  pages_.pop_back();
  const int blocks = LiveGlobalBlocks();
  struct Case {
    const char* what;
    Bytes child;
    size_t pageChildren;
  };
  // pageChildren counts direct children, so a text inside a graph still gives 1 and a label gives
  // 0. In the reused-number case the second object carries number 1 with another type and is not
  // added. In the last case the tag 0x101 and a nested text come before the header has told the
  // object's type, and they must not go to the page instead.
  const Case cases[] = {
      {"a text on the page", Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, {}), 1},
      {"a plot on the page", Child(0x7100, 1, GPOT_PLOT, SPA_CHILDREN, {}), 0},
      {"a tuple on the page", Child(0x7100, 1, GPOT_TUPLE, SPA_CHILDREN, {}), 0},
      {"a text under a graph",
       Child(0x7100, 1, GPOT_GRAPH, SPA_CHILDREN, Child(0x7100, 2, GPOT_TEXT, 0x20D, {})), 1},
      {"a worksheet child", Child(0x7100, 1, 13, SPA_CHILDREN, {}), 0},
      {"a child of type 0xFFFF", Child(0x7100, 1, 0xFFFF, SPA_CHILDREN, {}), 0},
      {"a page as a child", Child(0x7100, 1, GPOT_PAGE, SPA_CHILDREN, {}), 0},
      {"a number used again for another type",
       Cat({Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, {}), Child(0x7100, 1, GPOT_LINE, SPA_CHILDREN, {})}),
       1},
      {"the page's label through its attribute",
       Child(0x7101, 1, GPOT_TEXT, SPA_LABEL, Data(0x502, 0, Text("Times"))), 0},
      {"a single child through a text attribute", Child(0x7101, 1, GPOT_TEXT, 0x502, {}), 0},
      {"a single child of another type", Child(0x7101, 1, GPOT_LINE, SPA_LABEL, {}), 0},
      {"tags and a child before the header",
       Obj(0x7100, Cat({Imm(0x101, 4, LE(1234, 4)), Child(0x7100, 2, GPOT_TEXT, SPA_CHILDREN, {}),
                        Header(GPOT_LINE, SPA_CHILDREN), Header(GPOT_TEXT, SPA_CHILDREN)})),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(PageFile(c.child)).size(), c.pageChildren);
    EXPECT_NE(DWORD(Get(page_, 0x101)), 1234u) << "the page took no child's tag";
    // The page goes before the blocks are counted: an object that was made but never attached
    // would survive this and show up as an extra block.
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
    pages_.pop_back();
    EXPECT_EQ(LiveGlobalBlocks(), blocks) << "nothing was left without an owner";
  }
  // The label's own text was set through the page's attribute.
  Read(PageFile(Child(0x7101, 1, GPOT_TEXT, SPA_LABEL, Data(0x502, 0, Text("Times")))));
  char font[600] = "";
  Get(HGLOBAL(Get(page_, SPA_LABEL)), 0x502, font);
  EXPECT_STREQ(font, "Times");
}

TEST_F(KwbCraftedPageTest, BagMembersComeBackInTheirBag) {
  Bytes bag = Child(0x7100, 1, GPOT_BAG, SPA_CHILDREN,
                    Cat({Child(0x7100, 2, GPOT_TEXT, SBA_MEMBERS, {}),
                         Child(0x7100, 3, GPOT_LINE, SBA_MEMBERS, {})}));
  auto children = Read(PageFile(bag));
  ASSERT_EQ(children.size(), 1u);
  auto members = Children(children[0], SBA_MEMBERS);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(GPGETOBJECTTYPE(members[0]), GPOT_TEXT);
  EXPECT_EQ(GPGETOBJECTTYPE(members[1]), GPOT_LINE);
  // The owner is the bag and not the page, although the file holds no tag for SOA_OWNER: it
  // follows from the nesting.
  EXPECT_EQ(WORD(Get(members[0], SOA_OWNER)), W(children[0]));
}

TEST_F(KwbCraftedPageTest, OutOfMemoryEndsTheRead) {
  const Bytes file = PageFile(Cat({Child(0x7100, 1, GPOT_LINE, SPA_CHILDREN, {}),
                                   Child(0x7100, 2, GPOT_TEXT, SPA_CHILDREN, {})}));
  // The stream's block is made before the faults start.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4 + file.size());
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(h));
  // Same layout as in ReadFromMemory, which cannot be used here because it allocates its block in
  // the same call as the read, where the faults would hit it.
  const uint32_t stored = uint32_t(file.size()) + 1;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(stored >> (8 * i));
  std::memcpy(p + 4, file.data(), file.size());
  GlobalUnlock(h);
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(h);
  page_ = NewPage();
  WORD e = 0;
  {
    // The faults last only for this scope. The page and the stream are made before it, and the
    // block is freed and the children are listed after it.
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    e = KWBREADGPFROMFILEEX(HINSTANCE(), HWND(), page_, "", 0, desc, 0, 0, 0);
  }
  GlobalFree(h);
  EXPECT_EQ(e, KWBERR_NOMEMORY) << "no object could be made: the read stops at the first";
  EXPECT_TRUE(Children(page_).empty());
}

TEST_F(KwbCraftedPageTest, NestingDeeperThanSixtyFourLevelsEndsTheRead) {
  // Built from the innermost bag outwards: the bag of level 1 goes on the page and every deeper
  // one into the bag around it, so nested(3) gives a page with a bag in a bag in a bag.
  auto nested = [](int levels) {
    Bytes inner;
    for (int i = levels; i >= 1; --i)
      inner = Child(0x7100, uint16_t(i), GPOT_BAG, i == 1 ? SPA_CHILDREN : SBA_MEMBERS, inner);
    return PageFile(inner);
  };
  // Level 64 is the last one accepted. With 65 the read fails, yet the outermost bag is still on
  // the page.
  EXPECT_EQ(Read(nested(64)).size(), 1u);
  EXPECT_EQ(Read(nested(65), KWBERR_BADDATA).size(), 1u) << "what was read stays";
}

TEST_F(KwbCraftedPageTest, APageCutByTheEndOfTheFileIsNoSuccess) {
  Bytes file = PageFile(Cat({Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, {}),
                             Child(0x7100, 2, GPOT_LINE, SPA_CHILDREN, {})}));
  // The second child is 32 bytes long; without its last 10 it ends inside the tag of its header,
  // after 6 of 8 bytes. The lengths stored in the outer tags still count the full size.
  file.resize(file.size() - 10);
  EXPECT_EQ(Read(file, KWBERR_EOF).size(), 1u) << "the text before the cut stays";
}

// A shown window of its own class, whose procedure runs from the progress
// box's pump the messages posted to it before a call.
HWND PumpWindow(const char* className, WNDPROC proc) {
  // Each caller brings its own class name, since registering a name twice fails and the window
  // would then run the first procedure.
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  return CreateWindow(className, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(),
                      nullptr);
}

// From the progress box's pump: the file being read is emptied under the
// reader, as another machine may do to a file on a share.
std::string g_cutFile;
LRESULT CALLBACK CutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 5) {
    std::filesystem::resize_file(g_cutFile, 0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(KwbCraftedPageTest, DataThatCannotBeReadIsNoSuccess) {
  w16::testing::Harness h;
  // Long texts make the page longer than the reader's buffer, so that the
  // later texts' data must come from the file after the cut; their tags
  // were taken against the length the file had when it was opened.
  Bytes children;
  for (uint16_t i = 1; i <= 24; ++i)
    children = Cat({children, Child(0x7100, i, GPOT_TEXT, SPA_CHILDREN, Data(0x502, 0, Bytes(4000, 'a')))});
  // Each text takes 4040 bytes with its tags, 24 of them 96960, well over 0x10000 (65536). At 4000
  // bytes a text is still under the 4096 limit, so none is passed over for its size.
  const Bytes file = PageFile(children);
  ASSERT_GT(file.size(), 0x10000u);
  std::filesystem::create_directories(HostPath("DATA"));
  g_cutFile = HostPath("DATA/CUT.KWB");
  w16::testing::WriteHostFile(g_cutFile, std::string(file.begin(), file.end()));
  HWND owner = PumpWindow("CutUnderRead", &CutProc);
  // Posted before the read starts, the message waits until the progress box pumps. That is why the
  // request below needs KWBF_PROGRESS.
  PostMessage(owner, WM_USER + 5, 0, 0);
  page_ = NewPage();
  KWBRequest r{};
  r.flags = KWBF_READPAGE | KWBF_PROGRESS;
  r.pageHandle = page_;
  EXPECT_EQ(KWBREADFROMFILE(HINSTANCE(), owner, HWND(), HWND(), "C:\\DATA\\CUT.KWB", nullptr, 0, &r),
            KWBERR_READ);
  const size_t read = Children(page_).size();
  EXPECT_GT(read, 0u) << "the texts read before the cut stay";
  EXPECT_LT(read, 24u);
  DestroyWindow(owner);
  h.runUntilIdle();
}

TEST_F(KwbCraftedPageTest, ANameAfterABarSelectsThePageObject) {
  Bytes file = PageFile(Child(0x7100, 1, GPOT_TEXT, SPA_CHILDREN, {}));
  // An empty name takes the page, and so does "QZGraph", the beginning of the stored name. "Other"
  // matches nothing, which is no error: the read answers 0 and leaves the page empty.
  for (const char* name : {"", "QZGraph", "Other"}) {
    SCOPED_TRACE(name);
    page_ = NewPage();
    KWBRequest r{};
    r.flags = KWBF_READPAGE;
    r.pageHandle = page_;
    lstrcpy(r.objectName, name);
    EXPECT_EQ(ReadFromMemory(file, r), 0);
    EXPECT_EQ(Children(page_).size(), std::string(name) == "Other" ? 0u : 1u);
  }
}

// ---- Writing ----

// The tags of a range, nested objects indented: "id type flags length".
struct Item {
  int depth;
  uint16_t id;
  uint8_t type, flags;
  uint32_t length;
  Bytes data;
};
// Puts an object into out before its contents, so a test finds its number at i + 1 and its header
// at i + 2. Fewer than 8 bytes left over end the walk.
void Parse(const Bytes& b, size_t at, size_t end, int depth, std::vector<Item>* out) {
  while (at + 8 <= end) {
    Item it{depth, uint16_t(b[at] | b[at + 1] << 8), b[at + 2], b[at + 3],
            uint32_t(b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24), {}};
    at += 8;
    const bool immediate = it.flags & 0x04;
    if (immediate) {
      // Size bits of 0 stand for four bytes, the reverse of Imm.
      const size_t n = (it.flags & 3) ? (it.flags & 3) : 4;
      it.data.assign(b.begin() + long(at) - 4, b.begin() + long(at) - 4 + long(n));
    } else {
      it.data.assign(b.begin() + long(at), b.begin() + long(std::min<size_t>(at + it.length, end)));
    }
    out->push_back(it);
    // The header 0x7010 has type 5 as well but holds plain numbers, so the ids decide what is
    // descended into.
    if (!immediate && it.type == 5 && (it.id == 0x8200 || it.id == 0x7100 || it.id == 0x7101))
      Parse(b, at, at + it.length, depth + 1, out);
    // An immediate tag ends with its 8 bytes; its length field is data and must not move the
    // position.
    if (!immediate) at += it.length;
  }
}

TEST_F(KwbPageTest, TheWriterPutsOutTheTablesForms) {
  HGLOBAL page = NewPage();
  HGLOBAL text = Add(page, GPOT_TEXT);
  Set(text, 0x509, 450);
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
  KWBRequest r{};
  r.flags = KWBF_WRITEPAGE;
  r.pageHandle = page;
  lstrcpy(r.objectName, "Other");
  ASSERT_EQ(KWBWRITETOFILEEX(HINSTANCE(), HWND(), 0, page, "", desc, 0, &r), 0);
  const Bytes bytes = TakeMemory(desc);
  std::vector<Item> items;
  // The file's header takes 272 bytes: 8 at the start, three tags of 8 and the directory of 240.
  Parse(bytes, 272, bytes.size(), 0, &items);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0].id, 0x8200);
  EXPECT_EQ(items[1].id, 0x7002);
  EXPECT_EQ(std::string(items[1].data.begin(), items[1].data.end()), std::string("QZGraphicPage", 14))
      << "whatever name is asked for";
  int labels = 0, texts = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    SCOPED_TRACE(i);
    // Every tag of at most four bytes goes out immediate.
    if (it.id != 0x8200 && it.id != 0x7100 && it.id != 0x7101 && it.data.size() <= 4) {
      EXPECT_TRUE(it.flags & 0x04) << std::hex << it.id;
    }
    if (it.id == 0x7101) {
      ++labels;
      ASSERT_GT(items.size(), i + 2);
      EXPECT_EQ(items[i + 1].id, 0x7001);
      EXPECT_EQ(items[i + 1].flags, 0x0E);
      EXPECT_EQ(items[i + 2].id, 0x7010);
      EXPECT_EQ(items[i + 2].data, Cat({LE(GPOT_TEXT, 4), LE(SPA_LABEL, 4)}));
    }
    if (it.id == 0x7100 && it.depth == 1) {
      ++texts;
      EXPECT_EQ(items[i + 2].data, Cat({LE(GPOT_TEXT, 4), LE(SPA_CHILDREN, 4)}));
    }
    // The label comes first in the file and is a text too; waiting for texts keeps an angle of its
    // own out of this check.
    if (it.id == 0x509 && it.depth == 2 && texts) {
      EXPECT_EQ(it.data, LE(450, 2));
    }
    // Kind 6 carries four zero bytes after its value; texts their terminator.
    if (it.type == 8) {
      ASSERT_EQ(it.data.size(), 8u);
      EXPECT_EQ(Bytes(it.data.begin() + 4, it.data.end()), Bytes(4, 0));
    }
    if (it.type == 0 && it.id != 0x7002) {
      ASSERT_FALSE(it.data.empty());
      EXPECT_EQ(it.data.back(), 0);
      EXPECT_GT(it.data.size(), 1u) << "no tag for an empty text";
    }
  }
  EXPECT_EQ(labels, 1) << "the page's label";
  EXPECT_EQ(texts, 1);
  // The text's first tags, byte for byte: its number (2: the page's label,
  // written first, has 1) immediate with flags 0x0E, its header, and its
  // angle immediate in two bytes.
  auto contains = [&](const Bytes& piece) {
    return std::search(bytes.begin(), bytes.end(), piece.begin(), piece.end()) != bytes.end();
  };
  EXPECT_TRUE(contains({0x01, 0x70, 0x02, 0x0E, 0x02, 0x00, 0x00, 0x00, 0x10, 0x70, 0x05, 0x00,
                        0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x25, 0x01, 0x00, 0x00}));
  EXPECT_TRUE(contains({0x09, 0x05, 0x02, 0x06, 0xC2, 0x01, 0x00, 0x00}));
}

TEST_F(KwbPageTest, AWorksheetReferenceIsStoredAsTypeThirteen) {
  HGLOBAL page = NewPage();
  HDW sheet = NewSheet();
  Set(page, SPA_WORKSHEET, GPVALUE(sheet));
  ASSERT_EQ(WORD(Get(page, SPA_WORKSHEET)), sheet);
  std::vector<Item> items;
  const Bytes bytes = WritePage(page);
  Parse(bytes, 272, bytes.size(), 0, &items);
  bool found = false;
  for (const Item& it : items) {
    if (it.id != SPA_WORKSHEET) continue;
    found = true;
    EXPECT_EQ(it.type, 20);
    // The eight bytes are two 32-bit halves: a number for the worksheet, then the type 13, which
    // makes no child object when a crafted file gives it to one.
    ASSERT_EQ(it.data.size(), 8u);
    EXPECT_NE(it.data[0], 0) << "a number";
    EXPECT_EQ(Bytes(it.data.begin() + 4, it.data.end()), LE(13, 4));
  }
  EXPECT_TRUE(found);
  // Read back, it binds nothing: the reading window's worksheet stays.
  HGLOBAL back = NewPage();
  EXPECT_EQ(ReadPage(bytes, back), 0);
  EXPECT_EQ(WORD(Get(back, SPA_WORKSHEET)), 0);
}

// Adds files on the C: drive to the page tests. Each test starts with a page that has a graph and
// a text, and HostFile shows the saved bytes from the host side, past the library.
class KwbPageFileTest : public KwbPageTest {
 protected:
  void SetUp() override {
    KwbPageTest::SetUp();
    std::filesystem::create_directories(HostPath("DATA"));
    page_ = NewPage();
    ASSERT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(1, 1)), 0);
    Add(page_, GPOT_TEXT);
  }
  std::string HostFile(const char* name) { return w16::testing::ReadHostFile(HostPath(name)); }
  // An object's bytes as the file's directory places them.
  static std::string ObjectBytes(const std::string& file, const char* name) {
    // The directory fills 32 to 272 with eight entries of 30 bytes: a name of up to 16 bytes, the
    // object's position at 18 and its length at 22. No match gives an empty string.
    for (size_t e = 32; e + 30 <= 272; e += 30) {
      if (std::strncmp(file.data() + e, name, 16) != 0) continue;
      auto at = [&](size_t i) {
        return uint32_t(uint8_t(file[i])) | uint32_t(uint8_t(file[i + 1])) << 8 |
               uint32_t(uint8_t(file[i + 2])) << 16 | uint32_t(uint8_t(file[i + 3])) << 24;
      };
      // The stored length leaves out the object's own tag, hence the extra 8 bytes.
      return file.substr(at(e + 18), at(e + 22) + 8);
    }
    return "";
  }
  HGLOBAL page_ = HGLOBAL();
};

TEST_F(KwbPageFileTest, SavingAPageKeepsTheFilesWorksheetByteForByte) {
  HDW sheet = NewSheet();
  for (WORD r = 0; r < 20; ++r) Put(sheet, 0, r, Num(r));
  KWBRequest w{};
  w.flags = KWBF_WRITEDW;
  ASSERT_EQ(KWBWRITETOFILEEX(HINSTANCE(), HWND(), sheet, HGLOBAL(), "C:\\DATA\\RUN1.KWB", nullptr, 0, &w), 0);
  // Looked up through the directory before and after the page save, so the worksheet may move
  // within the file as long as its own bytes stay the same.
  const std::string worksheet = ObjectBytes(HostFile("DATA/RUN1.KWB"), "QZDataWorksheet");
  ASSERT_FALSE(worksheet.empty());
  ASSERT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page_, "C:\\DATA\\RUN1.KWB", nullptr, 0, 0, 0), 0);
  const std::string file = HostFile("DATA/RUN1.KWB");
  EXPECT_EQ(ObjectBytes(file, "QZDataWorksheet"), worksheet);
  EXPECT_FALSE(ObjectBytes(file, "QZGraphicPage").empty());
  HGLOBAL back = NewPage();
  EXPECT_EQ(KWBREADGPFROMFILEEX(HINSTANCE(), HWND(), back, "C:\\DATA\\RUN1.KWB", 0, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(PageTreeObjects(back), PageTreeObjects(page_));
}

TEST_F(KwbPageFileTest, ACancelledPageSaveLeavesTheTargetAsItWas) {
  w16::testing::Harness h;
  ASSERT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page_, "C:\\DATA\\P.KWB", nullptr, 0, 0, 0), 0);
  const std::string old = HostFile("DATA/P.KWB");
  // The page now differs from the saved one, so a save that went through in spite of the cancel
  // would change the file's bytes.
  Add(page_, GPOT_LINE);
  HWND owner = CancelHelper("Writing C:\\DATA\\P.KWB");
  EXPECT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), owner, page_, "C:\\DATA\\P.KWB", nullptr, 0, 0,
                               KWBF_PROGRESS),
            KWB_CANCELLED);
  h.runUntilIdle();
  EXPECT_EQ(HostFile("DATA/P.KWB"), old);
  DestroyWindow(owner);
  h.runUntilIdle();
}

TEST_F(KwbPageFileTest, AStreamThatCannotGrowEndsTheWriteWithItsCode) {
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
  WORD e = 0;
  {
    w16::testing::MemoryFaults faults;
    // Room for the header and the page's first tags, not for its children.
    faults.FailAbove(1200, w16::testing::FaultHeap::Global);
    e = KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page_, "", desc, 0, 0, 0);
  }
  EXPECT_EQ(e, KWBERR_NOMEMORY);
  GlobalFree(HGLOBAL(desc[KWB_MEMDESC_HANDLE]));
}

// Presses Cancel in the page save's box once its text names a plot: the
// box's text line is watched from the first pump on.
WNDPROC g_textProc;
HWND g_watchedBox;
bool g_plotSeen;
// Stands in front of the text line's own procedure and passes each message on to it. Cancel is
// posted, not sent, so the box handles it at a later pump and not in the middle of the text
// change.
LRESULT CALLBACK WatchText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT && lParam && !g_plotSeen &&
      std::strncmp(reinterpret_cast<LPCSTR>(lParam), "Processing PLOT", 15) == 0) {
    g_plotSeen = true;
    PostMessage(g_watchedBox, WM_COMMAND, IDCANCEL, 0);
  }
  return CallWindowProc(g_textProc, hwnd, msg, wParam, lParam);
}
LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 3) {
    HWND box = FindWindow(nullptr, "Writing C:\\DATA\\P.KWB");
    // The line is hooked once only: a second time g_textProc would become WatchText itself, which
    // would then call itself without end.
    if (box && !g_textProc) {
      g_watchedBox = box;
      g_textProc = reinterpret_cast<WNDPROC>(SetWindowLong(
          GetDlgItem(box, 100), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchText)));
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(KwbPageFileTest, ACancelWhileAPlotIsWrittenEndsTheSave) {
  w16::testing::Harness h;
  ASSERT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page_, "C:\\DATA\\P.KWB", nullptr, 0, 0, 0), 0);
  const std::string old = HostFile("DATA/P.KWB");
  Add(page_, GPOT_LINE);
  HWND owner = PumpWindow("WatchPlot", &WatchProc);
  // Both are cleared before the message is posted: a left-over g_textProc would keep WatchProc
  // from hooking the new box.
  g_textProc = nullptr;
  g_plotSeen = false;
  PostMessage(owner, WM_USER + 3, 0, 0);
  EXPECT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), owner, page_, "C:\\DATA\\P.KWB", nullptr, 0, 0,
                               KWBF_PROGRESS),
            KWB_CANCELLED);
  // The plot comes with the graph that SetUp made through SPA_NEWGRAPH, as the tests add only a
  // text and a line.
  EXPECT_TRUE(g_plotSeen);
  h.runUntilIdle();
  EXPECT_EQ(HostFile("DATA/P.KWB"), old) << "the target stays byte for byte";
  DestroyWindow(owner);
  h.runUntilIdle();
}

// A window that, from the progress box's pump, starts a second page read.
WORD g_nested = 0;
HGLOBAL g_nestedPage;
LRESULT CALLBACK NestedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 2) {
    g_nested = KWBREADGPFROMFILEEX(HINSTANCE(), HWND(), g_nestedPage, "C:\\DATA\\P.KWB", 0, nullptr, 0, 0, 0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(KwbPageFileTest, APageReadStartedInsideARunningOneIsRefused) {
  w16::testing::Harness h;
  ASSERT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page_, "C:\\DATA\\P.KWB", nullptr, 0, 0, 0), 0);
  HWND owner = PumpWindow("NestedRead", &NestedProc);
  g_nestedPage = NewPage();
  // 0 would be a success, so the check below fails both when the message never arrives and when
  // the inner read is let through.
  g_nested = 0;
  PostMessage(owner, WM_USER + 2, 0, 0);
  HGLOBAL back = NewPage();
  KWBRequest r{};
  r.flags = KWBF_READPAGE | KWBF_PROGRESS;
  r.pageHandle = back;
  EXPECT_EQ(KWBREADFROMFILE(HINSTANCE(), owner, HWND(), HWND(), "C:\\DATA\\P.KWB", nullptr, 0, &r), 0);
  EXPECT_EQ(g_nested, KWBERR_WRONGSTATE);
  EXPECT_EQ(PageTreeObjects(g_nestedPage), PageTreeObjects(NewPage())) << "the second page is untouched";
  EXPECT_EQ(PageTreeObjects(back), PageTreeObjects(page_));
  DestroyWindow(owner);
  h.runUntilIdle();
}


}  // namespace

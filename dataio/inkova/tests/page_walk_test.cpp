// The walk over a small hand-made page store: graphs and drawing objects
// on a real page, the graph's corner carried into its objects, a pie's
// square and a failure that ends the walk with what was built kept.
#include <gtest/gtest.h>
#include <w16/testing/memory_faults.h>
#include <qz_testing.h>
#include <page_store_builder.h>
#include <rwtranslate.h>
#include <rw_builder.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "page_walk.h"

namespace {

using namespace inkova;
using rwfixture::Bytes;

// The attribute settings Record has noted, one text line each, in the order the calls came. Tests
// compare the whole list at once, so a changed order of calls fails them just as a changed value
// does.
struct Sets {
  std::vector<std::string> log;
};
// Record is a plain function with no argument for a context, so the log is a static that the tests
// share. SetUp clears it, and a test that walks in a loop has to clear it between rounds.
Sets& Recorded() {
  static Sets s;
  return s;
}
// Takes the setter's place in the import. It notes the settings the tests look at and then passes
// each call on with its result, so the objects on the page are really built. Ids without a format
// leave the line empty and are not logged, which is why the expected lists show only part of what
// the walk sets.
GPVALUE Record(HGLOBAL object, WORD id, GPVALUE value) {
  char line[96] = "";
  if (id == 0x513) {
    // For this id and for the extent the value is an address, so the numbers are copied into the
    // line during the call and the pointer is not kept.
    auto* p = reinterpret_cast<const POINT16*>(value);
    std::snprintf(line, sizeof line, "513 (%d,%d)", p->x, p->y);
  } else if (id == SOA_EXTENT) {
    auto* r = reinterpret_cast<const RECT16*>(value);
    std::snprintf(line, sizeof line, "B (%d,%d,%d,%d)", r->left, r->top, r->right, r->bottom);
  } else if (id == 0x200 || id == 0x500) {
    std::snprintf(line, sizeof line, "%X %s", id, reinterpret_cast<const char*>(value));
  } else if (id == 0x201 || (id >= 0x204 && id <= 0x243)) {
    // Numbers are shown as 32-bit hexadecimal, so a negative value appears in two's complement:
    // -45 is logged as FFFFFFD3.
    std::snprintf(line, sizeof line, "%X %lX", id, static_cast<unsigned long>(DWORD(value)));
  }
  if (*line) Recorded().log.push_back(line);
  return GPSETOBJECTATTRIBUTEDIRECT(object, id, value);
}

// Stores the low 16 bits of v with the low byte first: 8192 becomes 00 20. The masks also let
// negative numbers through, and at + 1 must still lie inside b.
void Put(Bytes& b, size_t at, int v) {
  b[at] = BYTE(v & 0xFF);
  b[at + 1] = BYTE((v >> 8) & 0xFF);
}

// A page store: graph slots in class 0, drawing slots in class 8, and the
// link entries by id (next, class, slot).
struct Store {
  // The index in these vectors is the slot number that the third value of a link names, so the
  // order in which a test adds records matters.
  std::vector<Bytes> graphs, drawings;
  std::map<WORD, std::array<WORD, 3>> links;
  Bytes page = Bytes(kRWGLargestSlot, 0);

  Bytes Slot() const { return Bytes(kRWGLargestSlot, 0); }
  // Adds a graph and returns its slot number. Offsets are written as 2 + n, where n is the place
  // in the record and 2 skips the leading word that Build removes. The name is copied without its
  // end and relies on the zeros of the slot, so it must stay shorter than 26 bytes, where the
  // first link is written.
  size_t Graph(int type, int x, int y, int w, int h, WORD firstLink, const char* name) {
    Bytes g = Slot();
    std::memcpy(&g[2], name, std::strlen(name));
    Put(g, 2 + 26, firstLink);
    Put(g, 2 + 30, x);
    Put(g, 2 + 32, y);
    Put(g, 2 + 34, w);
    Put(g, 2 + 36, h);
    Put(g, 2 + 40, type);
    graphs.push_back(g);
    return graphs.size() - 1;
  }
  // Adds a text drawing and returns its slot number. As with the graph's name, the zeros already
  // in the slot end the text. Inside a graph's list x and y count from the graph's corner,
  // otherwise from the page's.
  size_t Text(int x, int y, const char* text) {
    Bytes d = Slot();
    Put(d, 2 + 2, x);
    Put(d, 2 + 4, y);
    std::memcpy(&d[2 + 21], text, std::strlen(text));
    drawings.push_back(d);
    return drawings.size() - 1;
  }
  // The slots as the store builder takes them: without their first word.
  Bytes Build() const {
    const auto objects = [](const std::vector<Bytes>& slots) {
      std::vector<Bytes> out;
      for (const Bytes& b : slots) out.emplace_back(b.begin() + 2, b.end());
      return out;
    };
    rwfixture::PageStore store;
    store.slots[kRWGClassGraph] = objects(graphs);
    store.slots[kRWGClassDrawing] = objects(drawings);
    // The page record loses its leading word too and is cut to kRWPageSize, so what a test writes
    // at 2 + n lands at n in the file.
    store.page.assign(page.begin() + 2, page.begin() + 2 + kRWPageSize);
    store.links = links;
    // The first Build lays out the file's parts from the slots and links, the second turns them
    // into the bytes that are opened or written.
    return store.Build().Build();
  }
};

// Walks a store held in memory onto a real page, with Record as the setter. The bytes, the file
// handle and the opened store are members because the tests and TearDown still need them after
// Walk has returned.
class RWGWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = GPCREATEPAGE(HWND(), "Page");
    ASSERT_TRUE(page_);
    im_.set = Record;
    im_.page = page_;
    // With this size 8292 becomes 100 * 10000 / 16384 = 61, the fraction dropped, and a length of
    // 4096 becomes 2500.
    im_.size = {16384, 16384};  // positions: (v - 8192) * 10000 / 16384
    Recorded().log.clear();
  }
  // The file is closed here, while bytes_, which it was opened on, still exists. Deleting the page
  // comes last and must succeed, so a test may not leave page_ deleted.
  void TearDown() override {
    FreeRWGAxes(im_);
    if (file_) RWClose(file_);
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
  }
  // Returns the first code that is not zero, from opening the file, opening the store or the walk
  // itself. It overwrites file_ without closing it, so a test that calls it again must close the
  // old handle first.
  WORD Walk(const Store& s, WORD first) {
    bytes_ = s.Build();
    if (WORD r = RWOpenMemory(&file_, bytes_.data(), bytes_.size(), nullptr, 0)) return r;
    if (WORD r = OpenRWGStore(store_, file_)) return r;
    return WalkRWGPage(im_, store_, 10, first);
  }
  // The index travels in the pointer argument, so a null pointer asks for child 0; the page import
  // tests below use that form directly.
  HGLOBAL Child(int n) const {
    return HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(page_, SPA_CHILDBYINDEX,
                                              reinterpret_cast<LPVOID>(LONG_PTR(n))));
  }
  // Counts by asking for child 0, 1, 2 and so on until no handle comes back.
  LONG Children() const {
    LONG n = 0;
    while (Child(n)) ++n;
    return n;
  }
  const std::vector<std::string>& Log() const { return Recorded().log; }

  HGLOBAL page_ = HGLOBAL();
  RWGImport im_;
  Bytes bytes_;
  RWFileHandle* file_ = nullptr;
  RWGStore store_;
};

TEST_F(RWGWalkTest, GraphsAndTheirObjectsOnThePage) {
  Store s;
  // Page list: link 1 the graph, link 2 a text of the page's own. The
  // graph's list: link 3, a text placed against the graph's corner.
  s.Graph(0, 8192, 8192, 8192, 4096, 3, "Graph 1");
  s.Text(100, 200, "inside");
  s.Text(8192, 8192, "outside");
  // A link holds the next link, the class and the slot. The page's list runs 1, 2 and ends at 0;
  // the graph names link 3 as its own list. The log has "inside" before "outside", so the graph's
  // list is finished before the page's goes on.
  s.links[1] = {2, kRWGClassGraph, 0};
  s.links[2] = {0, kRWGClassDrawing, 1};
  s.links[3] = {0, kRWGClassDrawing, 0};
  ASSERT_EQ(Walk(s, 1), 0);
  // The graph, the text inside it and the page's text all hang on the page.
  EXPECT_EQ(Children(), 3);
  const std::vector<std::string> expected = {
      "201 1",       "200 Graph 1", "207 0", "B (0,2500,5000,0)", "230 0", "210 FFFFFF",
      "500 inside",  "513 (61,122)",  // (8192 + 100, 8192 + 200)
      "500 outside", "513 (0,0)"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(RWGWalkTest, PieGraphIsASquareInsideItsArea) {
  Store s;
  s.Graph(1, 8192, 8192, 8192, 4096, 0, "Pie");
  s.links[1] = {0, kRWGClassGraph, 0};
  // The shorter side decides: 1250 less 250 leaves 1000, so the square runs from 1500 to 3500
  // across and from 250 to 2250 upwards.
  ASSERT_EQ(Walk(s, 1), 0);
  // Area 5000 x 2500 around (2500, 1250): half-side 1250 less a fifth.
  const std::vector<std::string> expected = {"201 3", "200 Pie", "207 0", "B (1500,2250,3500,250)"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(RWGWalkTest, SettingsOfTwoAndThreeDimensionalGraphs) {
  const auto putDouble = [](Bytes& b, size_t at, double v) {
    std::memcpy(&b[at], &v, 8);  // the test machine is little-endian too
  };
  // Writes a colour index at byte 24 of a block and its clear flag at byte 26. The flag wins over
  // the index: index 4 with the flag set is expected as FF000000.
  const auto colourBlock = [](Bytes& b, size_t at, int index, bool clear) {
    ::Put(b, 2 + at + 24, index);
    b[2 + at + 26] = clear;
  };
  Store s;
  s.Graph(0, 8192, 8192, 100, 100, 0, "Flat");
  s.graphs[0][2 + 44] = 1;
  colourBlock(s.graphs[0], 50, 2, false);
  s.Graph(2, 8192, 8192, 100, 100, 0, "Deep");
  // The reference is taken only after both graphs are added, since another push_back could move
  // the records and leave it dangling.
  Bytes& g = s.graphs[1];
  putDouble(g, 2 + 64, 30.57);
  // Times ten this is -45, logged as FFFFFFD3; 30.57 gives 305.7, cut to 305 or hexadecimal 131.
  putDouble(g, 2 + 48, -4.5);
  putDouble(g, 2 + 88, 12.0);
  ::Put(g, 2 + 46, 0x0011);  // bits 0 and 4: the first and second wall, not the third
  // The blocks at 184, 156 and 128 supply settings 210, 212 and 214 in that order, so the three
  // walls are stored from the highest offset down.
  colourBlock(g, 184, 3, false);
  colourBlock(g, 156, 4, true);
  colourBlock(g, 128, 1, false);
  g[2 + 212] = 1;
  g[2 + 213] = 7;
  g[2 + 214] = 9;
  s.links[1] = {2, kRWGClassGraph, 0};
  s.links[2] = {0, kRWGClassGraph, 1};
  ASSERT_EQ(Walk(s, 1), 0);
  const std::vector<std::string> expected = {
      "201 1", "200 Flat", "207 0", "B (0,61,61,0)", "230 1", "210 99",
      "201 2", "200 Deep", "207 0", "B (0,61,61,0)",
      "204 131", "205 FFFFFFD3", "206 78",  // × 10, fraction dropped
      "230 1", "210 9900", "231 1", "212 FF000000", "232 0", "214 0",
      "242 0", "243 0", "240 7", "241 9"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(RWGWalkTest, AFailureEndsTheWalkAndKeepsWhatWasBuilt) {
  struct Case {
    const char* what;
    int graphType;
    WORD expected;
    LONG children;
  };
  // Type 7 stops the walk at the second link, so only the first text is there. Type 2 is built,
  // and all three objects are counted although the list ends with an axis link.
  for (const Case& c : {Case{"unknown graph type", 7, kRWGUnknownGraphType, 1},
                        Case{"three-dimensional", 2, 0, 3}}) {
    SCOPED_TRACE(c.what);
    Store s;
    s.Text(8192, 8192, "first");
    s.Graph(c.graphType, 8192, 8192, 100, 100, 0, "G");
    s.Text(8192, 8192, "after");
    s.links[1] = {2, kRWGClassDrawing, 0};
    s.links[2] = {3, kRWGClassGraph, 0};
    s.links[3] = {4, kRWGClassDrawing, 1};
    s.links[4] = {0, kRWGClassAxis, 0};  // passed over
    EXPECT_EQ(Walk(s, 1), c.expected);
    EXPECT_EQ(Children(), c.children);
    // Both cases share one page, so it is emptied for the next count. A child is taken off the
    // page before it is deleted; otherwise the page would still list it and the loop could not
    // end.
    while (Children() > 0) {
      HGLOBAL child = Child(0);
      GPSETOBJECTATTRIBUTEDIRECT(page_, SPA_REMOVECHILD, GPVALUE(WORD(child)));
      GPDELETEOBJECTDIRECT(child);
    }
    if (file_) RWClose(file_);
    file_ = nullptr;
    Recorded().log.clear();
  }
}

// Keeps the handle the walk tried to add, so the test can ask afterwards whether that object still
// exists.
HGLOBAL g_refusedGraph = HGLOBAL();
// Answers an attempt to add a child with an error and does not pass it on, so the page stays
// unchanged. Other settings go through Record.
GPVALUE RefuseChildren(HGLOBAL object, WORD id, GPVALUE value) {
  if (id == SPA_ADDCHILD) {
    g_refusedGraph = HGLOBAL(WORD(value));
    return 0x8D04;
  }
  return Record(object, id, value);
}

TEST_F(RWGWalkTest, AGraphThatCannotBeMadeOrAddedIsNotLeft) {
  Store s;
  s.Graph(0, 8192, 8192, 100, 100, 0, "G");
  s.links[1] = {0, kRWGClassGraph, 0};
  bytes_ = s.Build();
  ASSERT_EQ(RWOpenMemory(&file_, bytes_.data(), bytes_.size(), nullptr, 0), 0);
  ASSERT_EQ(OpenRWGStore(store_, file_), 0);
  WORD r;
  {
    w16::testing::MemoryFaults faults;
    // Allocations from the global heap fail from the first one on, but only inside this block. The
    // file and store are opened before it, so the failure hits the making of the graph.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    r = WalkRWGPage(im_, store_, 10, 1);
  }
  EXPECT_EQ(r, kRWGGraphNotCreated);
  EXPECT_EQ(Children(), 0);

  // Both walks use one store_, so the marks in walked are cleared and nothing from the first walk
  // can change the second.
  store_.walked.assign(store_.walked.size(), 0);  // a second import of the same store
  im_.set = RefuseChildren;
  EXPECT_EQ(WalkRWGPage(im_, store_, 10, 1), kRWGGraphNotAdded);
  ASSERT_TRUE(g_refusedGraph);
  EXPECT_EQ(GPGETOBJECTTYPE(g_refusedGraph), 0xFFFF) << "deleted again";
  // No setting was logged, so the graph is added to the page before its type, name or extent is
  // set.
  EXPECT_TRUE(Log().empty());
}

// A page window that answers with its page and keeps the messages it got.
struct PageMessage {
  UINT msg;
  WPARAM wParam;
  DWORD lParam;
  bool operator==(const PageMessage&) const = default;
};
// Imports from a file on disk through a page window. The window procedure is a static function, so
// the page it answers with and the messages it hears are static as well.
class RWGPageImportTest : public inkovatest::InkovaTest {
 protected:
  static LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == 0x0501 || msg == GPM_HOLDUPDATE || msg == GPM_PAGEHANDLE) {
      heard_.push_back({msg, wParam, DWORD(lParam)});
      // Reads page_ at the time of the message: a test can swap or remove the page without making
      // a new window, and an empty page_ is answered with 0.
      return msg == GPM_PAGEHANDLE ? LRESULT(WORD(page_)) : 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  void SetUp() override {
    InkovaTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &PageProc;
    wc.lpszClassName = "RWGTestPage";
    RegisterClass(&wc);
    window_ = CreateWindow("RWGTestPage", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
    page_ = GPCREATEPAGE(HWND(), "Page");
    heard_.clear();
  }
  // The page is checked first because a test may have deleted it and emptied page_. Since page_ is
  // static, it is emptied again here so that no old handle reaches the next test.
  void TearDown() override {
    DestroyWindow(window_);
    if (page_) {
      EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
    }
    page_ = HGLOBAL();
    InkovaTest::TearDown();
  }
  std::string File(const Store& s) {
    const Bytes b = s.Build();
    return WriteBytes("PAGE.RWG", std::string(b.begin(), b.end()));
  }
  static inline HGLOBAL page_{};
  static inline std::vector<PageMessage> heard_;
  HWND window_{};
};

TEST_F(RWGPageImportTest, SizesThePageAndBuildsItWithUpdatesHeld) {
  Store s;
  ::Put(s.page, 2 + 0, 1);  // the page's list
  ::Put(s.page, 2 + 4, 2);  // background colour index
  ::Put(s.page, 2 + 10, 16384);
  ::Put(s.page, 2 + 12, 8192);
  s.Text(8192, 4096, "centre");
  s.links[1] = {0, kRWGClassDrawing, 0};
  ASSERT_EQ(ImportRWGPage(frame_, window_, ws_, File(s).c_str()), 0);
  // 16384 arrives as 10000, 8192 as 5000 and colour index 2 as 000099. The page is sized before
  // its handle is asked for, and updates are held only around the building.
  const std::vector<PageMessage> expected = {
      {0x0501, 0x101, 10000}, {0x0501, 0x102, 5000},   {0x0501, SOA_COLOR, 0x000099},
      {GPM_PAGEHANDLE, 0, 0}, {GPM_HOLDUPDATE, 1, 1}, {GPM_HOLDUPDATE, 0, 1}};
  EXPECT_EQ(heard_, expected);
  EXPECT_TRUE(GPGETOBJECTATTRIBUTEDIRECT(page_, SPA_CHILDBYINDEX, nullptr));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RWGPageImportTest, AnUnsizedPageKeepsItsSizeAndAPageWindowWithoutAPageIsRefused) {
  Store s;
  ::Put(s.page, 2 + 10, 16384);  // height 0: the page is not resized
  const std::string file = File(s);
  ASSERT_EQ(ImportRWGPage(frame_, window_, ws_, file.c_str()), 0);
  const std::vector<PageMessage> expected = {
      {GPM_PAGEHANDLE, 0, 0}, {GPM_HOLDUPDATE, 1, 1}, {GPM_HOLDUPDATE, 0, 1}};
  EXPECT_EQ(heard_, expected);

  EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
  page_ = HGLOBAL();
  heard_.clear();
  EXPECT_EQ(ImportRWGPage(frame_, window_, ws_, file.c_str()), kRWGNoPage);
  // The import stops once the window answers without a page. Updates were not yet held, so there
  // is no release to expect.
  EXPECT_EQ(heard_, (std::vector<PageMessage>{{GPM_PAGEHANDLE, 0, 0}}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RWGPageImportTest, AFailureInsideTheWalkIsReturnedWithWhatWasBuiltKept) {
  struct Case {
    const char* what;
    WORD graphType;
    WORD nextLink;  // after the graph
    WORD expected;
    bool shown;
  };
  // Next link 1 leads from the graph back to the text and closes a circle of two links. In the
  // first case the type fails before the next link matters.
  const Case cases[] = {
      {"an unknown graph type: a code without a text, not shown", 7, 0, kRWGUnknownGraphType,
       false},
      {"a cyclic list: the reader's code, shown", 0, 1, RWG_NOT_RWG, true},
      {"a link id out of range: the reader's code, shown", 0, 65501, RWG_BAD_VALUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store s;
    ::Put(s.page, 2 + 0, 1);
    s.Text(8192, 4096, "kept");
    s.Graph(c.graphType, 8192, 8192, 100, 100, 0, "G");
    s.links[1] = {2, kRWGClassDrawing, 0};
    s.links[2] = {c.nextLink, kRWGClassGraph, 0};
    // The list of boxes grows over the whole run, so only the difference tells what this case has
    // shown.
    const size_t before = qz::testing::BoxCalls().size();
    heard_.clear();
    EXPECT_EQ(ImportRWGPage(frame_, window_, ws_, File(s).c_str()), c.expected);
    const auto& boxes = qz::testing::BoxCalls();
    ASSERT_EQ(boxes.size() - before, c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(boxes.back().text, std::string("Error reading RWG file: ") + RWErrorText(c.expected));
    }
    EXPECT_EQ(heard_.back(), (PageMessage{GPM_HOLDUPDATE, 0, 1})) << "updates released";
    HGLOBAL first = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(page_, SPA_CHILDBYINDEX, nullptr));
    EXPECT_TRUE(first) << "the text built before the failure stays";
    GPDELETEOBJECTDIRECT(page_);
    // A fresh page keeps the next case from finding this one's text, and leaves TearDown a page to
    // delete.
    page_ = GPCREATEPAGE(HWND(), "Page");
  }
}

TEST(RWGVersion, TagOfTheFileHeader) {
  // The tag stands at byte 34 of the header, ended by the zeros around it. An empty tag gives 0,
  // and RW999 gives 12, above the 10 of RW500.
  const std::pair<const char*, int> cases[] = {
      {"", 0}, {"RW400", 1}, {"RW411", 3}, {"RW50B1", 9}, {"RW500", 10}, {"RW999", 12}};
  for (const auto& [tag, index] : cases) {
    BYTE header[128] = {};
    std::memcpy(header + 34, tag, std::strlen(tag));
    EXPECT_EQ(RWGVersionIndex(header), index) << tag;
  }
}

}  // namespace

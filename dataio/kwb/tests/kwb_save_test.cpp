// Saving a worksheet into a file: the temporary file beside the target,
// the target replaced only by a whole new file, the objects of an existing
// target carried over, and a damaged old entry dropped.
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "kwb_fixture.h"
#include "kwb_internal.h"

namespace kwb {
std::string SiblingName(const std::string& target, const char* extension);
}

namespace {

namespace fs = std::filesystem;
using kwb::SiblingName;

// An extension is what follows the last dot of the file name itself, so a dot in a folder name
// does not count and RUN.1.KWB loses just its .KWB. A target already ending in .KTM gets a second
// one; otherwise the temporary file would be the target itself.
TEST(KwbNameTest, TheTemporaryFileIsTheTargetsSiblingWithItsExtensionReplaced) {
  struct Case {
    const char* target;
    const char* temp;
  };
  const Case cases[] = {
      {"C:\\DATA\\RUN1.KWB", "C:\\DATA\\RUN1.KTM"},
      {"C:\\DATA.V2\\RUN1.KWB", "C:\\DATA.V2\\RUN1.KTM"},
      {"C:\\DATA.V2\\RUN1", "C:\\DATA.V2\\RUN1.KTM"},
      {"C:\\DATA\\RUN.1.KWB", "C:\\DATA\\RUN.1.KTM"},
      {"C:\\DATA\\RUN1.KTM", "C:\\DATA\\RUN1.KTM.KTM"},
      {"RUN1.PXW", "RUN1.KTM"},
  };
  for (const Case& c : cases) EXPECT_EQ(SiblingName(c.target, ".KTM"), c.temp) << c.target;
}

class KwbSaveTest : public KwbTest {
 protected:
  void SetUp() override {
    KwbTest::SetUp();
    // The folder name holds a dot, so a sibling name cut at the first dot would land outside the
    // folder, as C:\DATA.KTM.
    fs::create_directories(HostPath("DATA.V2"));
    sheet_ = NewSheet();
    // Three columns of ten rows, with values that tell their place: column 2, row 4 holds 204. The
    // tests below count on the ten rows.
    for (WORD c = 0; c < 3; ++c)
      for (WORD r = 0; r < 10; ++r) Put(sheet_, c, r, Num(c * 100 + r));
  }
  WORD Save(HDW hdw, const char* file) {
    KWBRequest r{};
    r.flags = KWBF_WRITEDW;
    return KWBWRITETOFILEEX(HINSTANCE(), HWND(), hdw, HGLOBAL(), file, nullptr, 0, &r);
  }
  WORD Load(HDW into, const char* file) {
    KWBRequest r{};
    r.flags = KWBF_READWHOLE;
    r.hdw = into;
    return KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), file, nullptr, 0, &r);
  }
  // Directory iteration has no set order, so the names are sorted before they are compared with a
  // fixed list.
  std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(HostPath(folder))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  HDW sheet_{};
};

TEST_F(KwbSaveTest, ASaveWritesTheTargetAndLeavesNoTemporaryFile) {
  ASSERT_EQ(Save(sheet_, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(Files("DATA.V2"), (std::vector<std::string>{"RUN1.KWB"}));
  EXPECT_FALSE(fs::exists(HostPath("DATA.KTM")));
  HDW back = NewSheet();
  ASSERT_EQ(Load(back, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(ColumnCells(back, 2).size(), 10u);
}

// A KWB file with a page object 0x8200 and, when asked, further objects.
Bytes FileWithPage(int extraObjects, bool damagedEntry = false) {
  // The directory has room for eight entries of 30 bytes, from offset 32 to 272, where the first
  // object begins. The page takes one, so extraObjects and the damaged entry together must not
  // pass seven, or an entry would be written over the page object.
  Builder f;
  f.header();
  std::vector<std::pair<std::string, uint32_t>> entries;
  auto object = [&](const std::string& name, uint16_t id, const std::string& content) {
    const uint32_t at = uint32_t(f.size());
    // The length counts what follows the object's own 8-byte tag: the name's tag, its 16 bytes and
    // the content. The page with its 14 content bytes gives 8 + 16 + 14 = 38.
    const uint32_t length = 8 + 16 + uint32_t(content.size());
    f.tag(id, 5, 0, length).tag(0x7002, 0, 0, 16).text(name, 16).raw(content.data(), content.size());
    Builder e;
    e.text(name, 16).u16(id).u32(at).u32(length).u16(0).u16(0);
    // The entry is copied over bytes the header already reserved, so no offset moves. The slot is
    // the number of entries so far, so the list may grow only after the copy: the page goes to 32,
    // the next object to 62.
    std::copy(e.b.begin(), e.b.end(), f.b.begin() + 32 + 30 * entries.size());
    entries.push_back({name, at});
  };
  object("QZGraphicPage", 0x8200, std::string("page bytes \x01\x02\x03", 14));
  for (int i = 0; i < extraObjects; ++i) object("Extra" + std::to_string(i), 0x8300, "x");
  if (damagedEntry) {
    // An entry pointing past the end of the file.
    Builder e;
    e.text("Lost", 16).u16(0x8300).u32(900000).u32(40).u16(0).u16(0);
    std::copy(e.b.begin(), e.b.end(), f.b.begin() + 32 + 30 * entries.size());
  }
  return f.b;
}

// The bytes of the object of that name in a KWB file, by its directory.
Bytes ObjectBytes(const std::string& file, const char* name) {
  std::string data = w16::testing::ReadHostFile(file);
  for (int i = 0; i < 8; ++i) {
    const char* e = data.data() + 32 + 30 * i;
    if (std::strncmp(e, name, 16) != 0) continue;
    uint32_t at, length;
    // The offset follows the 16-byte name and the 2-byte id, and the length comes 4 bytes later.
    // Copying avoids a misaligned read, since entries are 30 bytes apart.
    std::memcpy(&at, e + 18, 4);
    std::memcpy(&length, e + 22, 4);
    // Skips the object's own tag, so a page at 272 with length 38 yields bytes 280 to 317. The
    // offset is not part of the result, so an object may move within the file and still compare
    // equal.
    return Bytes(data.begin() + at + 8, data.begin() + at + 8 + length);
  }
  return {};
}

TEST_F(KwbSaveTest, AnExistingFilesOtherObjectsAreCarriedOverUnchanged) {
  Bytes old = FileWithPage(0, true);
  const std::string host = HostPath("DATA.V2/RUN1.KWB");
  w16::testing::WriteHostFile(host, std::string(old.begin(), old.end()));
  const Bytes page = ObjectBytes(host, "QZGraphicPage");
  // Without this check, two empty results would compare equal below and a lost page would pass.
  ASSERT_FALSE(page.empty());
  ASSERT_EQ(Save(sheet_, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(ObjectBytes(host, "QZGraphicPage"), page);
  EXPECT_TRUE(ObjectBytes(host, "Lost").empty());
  EXPECT_FALSE(ObjectBytes(host, "QZDataWorksheet").empty());
  HDW back = NewSheet();
  ASSERT_EQ(Load(back, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(ColumnCells(back, 0).size(), 10u);
  // Saved again, the new worksheet replaces the old one and the page stays.
  Put(sheet_, 0, 10, Num(5));
  // The target now holds a worksheet object of its own, which must give way to the new one. Eleven
  // rows read back show that the new one is found.
  ASSERT_EQ(Save(sheet_, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(ObjectBytes(host, "QZGraphicPage"), page);
  HDW again = NewSheet();
  ASSERT_EQ(Load(again, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(ColumnCells(again, 0).size(), 11u);
}

TEST_F(KwbSaveTest, AFailedSaveLeavesTheTargetAsItWas) {
  const std::string host = HostPath("DATA.V2/RUN1.KWB");
  // The page and seven extras fill all eight directory places, so the worksheet has none left.
  Bytes old = FileWithPage(7);  // with the new worksheet, nine objects
  w16::testing::WriteHostFile(host, std::string(old.begin(), old.end()));
  EXPECT_EQ(Save(sheet_, "C:\\DATA.V2\\RUN1.KWB"), KWBERR_DIRFULL);
  EXPECT_EQ(w16::testing::ReadHostFile(host), std::string(old.begin(), old.end()));
  EXPECT_EQ(Save(0, "C:\\DATA.V2\\RUN1.KWB"), KWBERR_BADHANDLE);
  EXPECT_EQ(w16::testing::ReadHostFile(host), std::string(old.begin(), old.end()));
  EXPECT_EQ(Files("DATA.V2"), (std::vector<std::string>{"RUN1.KWB"}));
}

TEST_F(KwbSaveTest, ATargetThatIsNoKwbFileIsReplacedWithoutCarryOver) {
  const std::string host = HostPath("DATA.V2/RUN1.KWB");
  // Text without the magic tag has no directory to take objects from, and that must not fail the
  // save.
  w16::testing::WriteHostFile(host, "just some text\r\n");
  ASSERT_EQ(Save(sheet_, "C:\\DATA.V2\\RUN1.KWB"), 0);
  HDW back = NewSheet();
  ASSERT_EQ(Load(back, "C:\\DATA.V2\\RUN1.KWB"), 0);
  EXPECT_EQ(ColumnCells(back, 1).size(), 10u);
}

TEST_F(KwbSaveTest, APageSaveWithoutALivePageTouchesNoFile) {
  KWBRequest r{};
  r.flags = KWBF_WRITEPAGE;
  EXPECT_EQ(KWBWRITETOFILEEX(HINSTANCE(), HWND(), 0, HGLOBAL(), "C:\\DATA.V2\\P.KWB", nullptr, 0,
                             &r),
            KWBERR_BADHANDLE);
  EXPECT_TRUE(Files("DATA.V2").empty());
}

TEST_F(KwbSaveTest, ACancelledSaveLeavesTheTargetAsItWas) {
  w16::testing::Harness h;
  const std::string host = HostPath("DATA.V2/RUN1.KWB");
  Bytes old = FileWithPage(0);
  w16::testing::WriteHostFile(host, std::string(old.begin(), old.end()));
  // The text is the caption of the progress box, so it has to match the path passed to the save
  // below.
  HWND owner = CancelHelper("Writing C:\\DATA.V2\\RUN1.KWB");
  ASSERT_TRUE(owner);
  KWBRequest r{};
  r.flags = KWBF_WRITEDW | KWBF_PROGRESS;
  EXPECT_EQ(KWBWRITETOFILEEX(HINSTANCE(), owner, sheet_, HGLOBAL(), "C:\\DATA.V2\\RUN1.KWB",
                             nullptr, 0, &r),
            KWB_CANCELLED);
  h.runUntilIdle();
  EXPECT_EQ(w16::testing::ReadHostFile(host), std::string(old.begin(), old.end()));
  EXPECT_EQ(Files("DATA.V2"), (std::vector<std::string>{"RUN1.KWB"}));
  DestroyWindow(owner);
  h.runUntilIdle();
}

TEST_F(KwbSaveTest, ACancelledReadStopsAndTakesItsBoxDown) {
  w16::testing::Harness h;
  std::vector<DWCell> cells(3000);
  for (WORD r = 0; r < cells.size(); ++r) cells[r] = Num(r);
  // Eight columns of 3000 cells at 16 bytes make 384,000 bytes, so that the cancel can arrive
  // while the read is still under way.
  for (WORD c = 0; c < 8; ++c) ASSERT_EQ(DWPUTN(sheet_, cells.data(), c, 0, WORD(cells.size())), 0);
  KWBRequest w{};
  w.flags = KWBF_WRITEDW;
  ASSERT_EQ(KWBWRITETOFILEEX(HINSTANCE(), HWND(), sheet_, HGLOBAL(), "C:\\DATA.V2\\BIG.KWB",
                             nullptr, 0, &w),
            0);
  HWND owner = CancelHelper("Reading C:\\DATA.V2\\BIG.KWB");
  ASSERT_TRUE(owner);
  KWBRequest r{};
  r.flags = KWBF_READWHOLE | KWBF_PROGRESS;
  r.hdw = NewSheet();
  EXPECT_EQ(KWBREADFROMFILE(HINSTANCE(), owner, HWND(), HWND(), "C:\\DATA.V2\\BIG.KWB", nullptr,
                            0, &r),
            KWB_CANCELLED);
  h.runUntilIdle();
  EXPECT_FALSE(FindWindow(nullptr, "Reading C:\\DATA.V2\\BIG.KWB"));
  // Column 7 is the last one written, so a read that ignored the cancel would have brought it to
  // 3000 rows.
  EXPECT_LT(DWGETCOLUMNSIZE(r.hdw, 7), 3000) << "the read went on after the cancel";
  DestroyWindow(owner);
  h.runUntilIdle();
}

}  // namespace

// Where drawing puts each character: a metafile DC as the output, whose
// records show the pen positions, and a printer's information context on
// which the characters are measured.
#include "texlo_fixture.h"

#include <testing_seams.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One text record: the reference point in the metafile's logical units and the characters drawn
// from there.
struct Placed {
  int x, y;
  std::string text;
};

// The MoveTo and ExtTextOut records of a metafile, in order.
void ReadRecords(HMETAFILE mf, std::vector<POINT>* moves, std::vector<Placed>* texts) {
  HGLOBAL bits = GetMetaFileBits(mf);
  ASSERT_TRUE(bits);
  const auto* p = static_cast<const BYTE*>(GlobalLock(bits));
  const DWORD size = static_cast<DWORD>(GlobalSize(bits));
  auto word = [&](DWORD at) { return static_cast<short>(p[at] | (p[at + 1] << 8)); };
  // The records follow the 18-byte metafile header. Each starts with six bytes, a 32-bit size and
  // a 16-bit function, and the loop goes on only while those six still fit.
  for (DWORD at = 18; at + 6 <= size;) {
    const DWORD words = DWORD(WORD(word(at))) | (DWORD(WORD(word(at + 2))) << 16);
    const WORD function = static_cast<WORD>(word(at + 4));
    // Function 0 ends the metafile. A size under three words could not cover the record's own
    // start, and a size of 0 would keep the loop in place.
    if (words < 3 || function == 0) break;
    const DWORD params = at + 6;
    // Metafile parameters are stored in reverse order, so y comes before x.
    if (function == META_MOVETO) moves->push_back({word(params + 2), word(params)});
    if (function == META_EXTTEXTOUT) {
      // After y and x come the count and the options word, then the characters at byte 8. That
      // offset holds for records without a clipping or opaque rectangle, which would stand before
      // the text.
      const int count = word(params + 4);
      texts->push_back({word(params + 2), word(params),
                        std::string(reinterpret_cast<const char*>(p + params + 8), size_t(count))});
    }
    // Sizes count 16-bit words: a MoveTo record of 5 words moves the position on by 10 bytes.
    at += words * 2;
  }
  GlobalUnlock(bits);
  GlobalFree(bits);
}

class Drawing : public TexloTest {
 protected:
  void SetUp() override {
    TexloTest::SetUp();
    // The font cache is global, so it is emptied first; the counts checked in TearDown then belong
    // to this test alone.
    texlo::testing::ResetFontCache();
    RTFSETTEXTSTATEFONT(&s.state, 32, "Arial");
    RTFSETTEXTSTATEFONTSIZE(&s.state, 24);
  }
  void TearDown() override {
    // Measuring and drawing must close each cache level they open and leave no cached font
    // selected into a context.
    EXPECT_EQ(texlo::testing::FontCacheLevels(), 0);
    EXPECT_EQ(texlo::testing::SelectedCachedFonts(), 0);
    TexloTest::TearDown();
  }
  StateWithTables s;
};

TEST_F(Drawing, EachCharacterIsPlacedAtTheInformationContextsAdvance) {
  HDC ic = CreateIC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
  ASSERT_TRUE(ic) << "pdfprint.drv is in PEXAL_MODULE_PATH";
  SetMapMode(ic, MM_HIENGLISH);
  auto widthOnIc = [&](const char* text) {
    RTFExtentMetrics m;
    EXPECT_EQ(RTFGETEXTENTMETRICSEX(ic, HDC(), text, &s.state, 0, &m), 0);
    return int(m.width);
  };
  // The bold b is measured inside its own group because its advance may differ from that of the
  // plain letter.
  const int a = widthOnIc("a"), w = widthOnIc("W"), b = widthOnIc("{\\b b}");
  ASSERT_GT(a, 0);

  HDC mf = CreateMetaFile(nullptr);
  ASSERT_TRUE(mf);
  // The output goes to the metafile while the widths come from the printer's context, so the
  // recorded positions show which of the two set the advances.
  EXPECT_EQ(RTFRENDERBASELEFTALIGNEDEX(mf, ic, POINT{100, -200}, "aW{\\b b}{\\up8 a}", &s.state, 0),
            0);
  HMETAFILE picture = CloseMetaFile(mf);
  std::vector<POINT> moves;
  std::vector<Placed> texts;
  ReadRecords(picture, &moves, &texts);
  DeleteMetaFile(picture);
  DeleteDC(ic);

  const int raised = HALFPITCHTOLP(HDC(), 8);
  // Each x adds the advances of the characters before it. With advances of 80, 120 and 90 the pen
  // would stand at 100, 180, 300 and 390. The raise is added to y because y grows upward in
  // MM_HIENGLISH.
  const std::vector<POINT> expected = {
      {100, -200}, {100 + a, -200}, {100 + a + w, -200}, {100 + a + w + b, -200 + raised}};
  // The counts are asserted first, so that the loop below cannot index past the end of either
  // list.
  ASSERT_EQ(moves.size(), expected.size());
  ASSERT_EQ(texts.size(), expected.size());
  const char* chars[] = {"a", "W", "b", "a"};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(moves[i].x, expected[i].x);
    EXPECT_EQ(moves[i].y, expected[i].y);
    EXPECT_EQ(texts[i].text, chars[i]);
  }
}

TEST_F(Drawing, AWholeRunIsDrawnAtOnceOnItsOwnContext) {
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateBitmap(300, 100, 1, 24, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetMapMode(dc, MM_HIENGLISH);
  RECT all{0, 0, 300, 100};
  // The rectangle is given in pixels, but FillRect takes logical units, so its two corners are
  // converted as a pair of points.
  DPtoLP(dc, reinterpret_cast<POINT*>(&all), 2);
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  RTFSETTEXTSTATECOLOR(&s.state, RGB(255, 0, 0));
  RTFSETTEXTSTATEORIENTATION(&s.state, 0);

  EXPECT_EQ(RTFRENDERBASELEFTALIGNEDEX(dc, dc, POINT{100, -700}, "{\\cf0 Hello} x", &s.state, 0), 0);
  EXPECT_EQ(GetTextAlign(dc), UINT(TA_BASELINE | TA_UPDATECP)) << "the alignment is left so";
  // Red ink where the coloured run was drawn.
  SetMapMode(dc, MM_TEXT);
  // With MM_TEXT set again, x and y are plain pixels of the 300 by 100 bitmap.
  int red = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x)
      if (GetPixel(dc, x, y) == RGB(255, 0, 0)) ++red;
  // Only pixels of exactly this red count, so the test asks for some ink and not for a certain
  // glyph shape.
  EXPECT_GT(red, 20);

  // Nothing is drawn after a read error.
  EXPECT_EQ(RTFRENDERBASELEFTALIGNEDEX(dc, HDC(), POINT{0, 0}, "}", &s.state, 0), RTFERR_BRACES);
  // The bitmap must be out of the context before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace

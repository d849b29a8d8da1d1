// The font and colour tables, and the readers that fill them from a text's
// own \fonttbl and \colortbl.
#include "texlo_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Tables : public TexloTest {};

std::string Faces(const RTFFontTable& t) {
  std::string out;
  for (const RTFFontEntry& e : t.entries)
    if (e.face[0]) out += std::string(e.face) + "/" + std::to_string(e.pitchAndFamily) + ";";
  return out;
}

TEST_F(Tables, TheFontTableReaderAddsEachFaceWithItsFamily) {
  struct Case {
    const char* text;
    const char* faces;
  } cases[] = {
      {"{\\fonttbl\\f0\\fswiss Arial;}", "Arial/32;"},
      {"{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f1\\fmodern Courier New;}}", "Tms Rmn/16;Courier New/48;"},
      {"{\\fonttbl\\f3\\fscript S;\\fdecor D;\\ftech T;\\fnil N;\\fmodern7 M;}",
       "S/64;D/80;T/0;N/0;M/7;"},
      // A face already in the table keeps its entry and its family.
      {"{\\fonttbl\\fswiss Arial;\\froman ARIAL;}", "Arial/32;"},
      // Words of the body mean nothing here; only family words start a face.
      {"{\\fonttbl\\b\\f1 x\\fswiss A;}", "A/32;"},
      // Nine faces: the ninth finds no room and is not recorded.
      {"{\\fonttbl\\fnil A;\\fnil B;\\fnil C;\\fnil D;\\fnil E;\\fnil F;\\fnil G;\\fnil H;\\fnil I;}",
       "A/0;B/0;C/0;D/0;E/0;F/0;G/0;H/0;"},
      // The longest face that fits: 30 characters before the ";".
      {"{\\fonttbl\\fswiss 123456789012345678901234567890;}",
       "123456789012345678901234567890/32;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StateWithTables s;
    s.fonts.entries[7].mergeIndex = 4;
    EventLog log;
    EXPECT_EQ(ReadLogged(c.text, log, &s.state), 0);
    EXPECT_EQ(log.events, "{}$") << "the callback sees only the table's braces";
    EXPECT_EQ(Faces(s.fonts), c.faces);
    EXPECT_EQ(+s.fonts.entries[0].mergeIndex, RTF_NOMERGE) << "merge indexes are left alone";
    EXPECT_EQ(+s.fonts.entries[7].mergeIndex, 4);
  }
}

TEST_F(Tables, ABadFontEntryStopsTheRead) {
  struct Case {
    const char* text;
    short result;
    const char* faces = "";  // what was recorded before the error
  } cases[] = {
      {"{\\fonttbl\\fswiss Ar{ial;}}", RTFERR_SYNTAX},
      {"{\\fonttbl\\fswiss Ar}ial;}", RTFERR_SYNTAX},
      {"{\\fonttbl\\fswiss 1234567890123456789012345678901;}", RTFERR_SYNTAX},
      {"{\\fonttbl\\fswiss Arial", RTFERR_BRACES},
      {"{\\fonttbl\\fswiss A;", RTFERR_BRACES, "A/32;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StateWithTables s;
    EventLog log;
    EXPECT_EQ(ReadLogged(c.text, log, &s.state), c.result);
    EXPECT_EQ(Faces(s.fonts), c.faces);
  }
}

TEST_F(Tables, TheColorTableReaderRecordsTheFirstEntryOnly) {
  struct Case {
    const char* text;
    DWORD color;
  } cases[] = {
      // The empty first entry is black; red then finds no room.
      {"{\\colortbl;\\red255\\green0\\blue0;}", 0x000000},
      {"{\\colortbl\\red255\\green0\\blue0;}", 0x0000FF},
      // Each word sets its byte from the parameter's low byte; a parameter
      // of 1 is the word's default, 0.
      {"{\\colortbl\\green18\\blue300\\red2;}", 0x2C1202},
      {"{\\colortbl\\red1\\green1\\blue257;}", 0x010000},
      {"{\\colortbl\\blue7\\b\\f2 x\\red3;}", 0x070003},
      // An entry without its ";" is not recorded.
      {"{\\colortbl\\red5}", RTF_FREECOLOR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StateWithTables s;
    EventLog log;
    EXPECT_EQ(ReadLogged(c.text, log, &s.state), 0);
    EXPECT_EQ(log.events, "{}$");
    EXPECT_EQ(+s.colors.color, c.color);
    EXPECT_EQ(+s.colors.mergeIndex, RTF_NOMERGE);
  }
}

// The table readers put the caller's read back as it was: the body after the
// table reads on with the caller's callback, words and strictness.
TEST_F(Tables, TheBodyReadsOnAfterATable) {
  StateWithTables s;
  EventLog log;
  EXPECT_EQ(ReadLogged("{\\rtf1{\\colortbl\\red9;}{\\fonttbl\\fswiss A;}\\f0\\cf0 x}", log,
                       &s.state, 1),
            0);
  EXPECT_EQ(log.events, "{<rtf 1>{}{}<f 0><cf 0>x}$");
  EXPECT_EQ(+s.colors.color, 9u);
  EXPECT_EQ(Faces(s.fonts), "A/32;");

  // Without tables in the state, or without a state, nothing is recorded
  // and the read is the same.
  RTFTextState bare;
  RTFRESETTEXTSTATE(&bare);
  for (RTFTextState* ts : {&bare, static_cast<RTFTextState*>(nullptr)}) {
    EventLog other;
    EXPECT_EQ(ReadLogged("{\\colortbl\\red9;}{\\fonttbl\\fswiss A;}x", other, ts), 0);
    EXPECT_EQ(other.events, "{}{}x$");
  }
}

TEST_F(Tables, FacesAreLookedUpWithoutCaseAndAddedToTheFirstFreeEntry) {
  RTFFontTable t;
  RTFCLEARFONTTABLE(&t);
  EXPECT_EQ(RTFLOOKUPFONT(&t, "Arial"), -1);
  EXPECT_EQ(RTFLOOKUPFONT(&t, ""), 0) << "an empty face finds the first free entry";
  EXPECT_EQ(RTFLOOKUPORADDFONT(&t, 32, "Arial"), 0);
  EXPECT_EQ(RTFLOOKUPORADDFONT(&t, 16, "ARIAL"), 0);
  EXPECT_EQ(+t.entries[0].pitchAndFamily, 32) << "a face that is found keeps its family";
  EXPECT_EQ(RTFLOOKUPORADDFONT(&t, 16, "Times New Roman"), 1);
  const char* more[] = {"C", "D", "E", "F", "G", "H"};
  for (const char* face : more) EXPECT_GE(RTFLOOKUPORADDFONT(&t, 0, face), 2);
  EXPECT_EQ(RTFLOOKUPORADDFONT(&t, 0, "Ninth"), -1);
  EXPECT_EQ(RTFADDFONT(&t, 0, "Ninth"), -1);
  EXPECT_EQ(RTFLOOKUPFONT(&t, "h"), 7);

  // A free entry in the middle is the next one taken; its merge index stays.
  RTFCLEARFONTTABLE(&t);
  EXPECT_EQ(RTFADDFONT(&t, 0, "A"), 0);
  EXPECT_EQ(RTFADDFONT(&t, 0, "A"), 1) << "adding does not look up";
  t.entries[0].face[0] = 0;
  t.entries[0].mergeIndex = 3;
  EXPECT_EQ(RTFADDFONT(&t, 48, "B"), 0);
  EXPECT_EQ(+t.entries[0].mergeIndex, 3);
  EXPECT_EQ(+t.entries[0].pitchAndFamily, 48);
}

TEST_F(Tables, ClearingEmptiesEveryFontEntry) {
  RTFFontTable t;
  std::memset(&t, 0x5A, sizeof t);
  EXPECT_EQ(RTFCLEARFONTTABLE(&t), 0);
  for (const RTFFontEntry& e : t.entries) {
    EXPECT_EQ(std::string(e.face, sizeof e.face), std::string(32, '\0'));
    EXPECT_EQ(+e.pitchAndFamily, 0);
    EXPECT_EQ(+e.mergeIndex, RTF_NOMERGE);
  }
}

TEST_F(Tables, AFaceIsMergedOnceAndFoundByItsMergeIndex) {
  RTFFontTable t;
  RTFCLEARFONTTABLE(&t);
  EXPECT_EQ(RTFADDFONTTOBEMERGED(&t, 32, "Arial", 5), 0);
  EXPECT_EQ(RTFADDFONTTOBEMERGED(&t, 32, "arial", 6), -1) << "the entry has its index already";
  EXPECT_EQ(+t.entries[0].mergeIndex, 5);
  EXPECT_EQ(RTFADDFONTTOBEMERGED(&t, 16, "Courier", 6), 0);
  EXPECT_EQ(RTFLOOKUPFONTINDEX(&t, 5), 0);
  EXPECT_EQ(RTFLOOKUPFONTINDEX(&t, 6), 1);
  EXPECT_EQ(RTFLOOKUPFONTINDEX(&t, 7), -1);
  for (char face[2] = "c"; face[0] < 'i'; ++face[0]) RTFADDFONT(&t, 0, face);
  EXPECT_EQ(RTFADDFONTTOBEMERGED(&t, 0, "Full", 9), -1);
  EXPECT_EQ(RTFLOOKUPFONTINDEX(&t, 9), -1);
}

// A face longer than an entry holds is cut to 31 characters wherever it
// comes in, so it finds its own entry again instead of taking another.
TEST_F(Tables, ALongFaceIsCutAndFindsItsOwnEntry) {
  const std::string longFace(40, 'L');
  const std::string cut(31, 'L');
  RTFFontTable t;
  RTFCLEARFONTTABLE(&t);
  EXPECT_EQ(RTFLOOKUPORADDFONT(&t, 0, longFace.c_str()), 0);
  EXPECT_EQ(std::string(t.entries[0].face), cut);
  EXPECT_EQ(RTFLOOKUPORADDFONT(&t, 0, longFace.c_str()), 0);
  EXPECT_EQ(RTFLOOKUPFONT(&t, longFace.c_str()), 0);
  EXPECT_EQ(RTFLOOKUPFONT(&t, cut.c_str()), 0);
  EXPECT_EQ(RTFADDFONTTOBEMERGED(&t, 0, (longFace + "x").c_str(), 2), 0);
  EXPECT_EQ(RTFADDFONT(&t, 0, longFace.c_str()), 1);
  EXPECT_EQ(std::string(t.entries[1].face), cut);

  // An entry the caller filled to the brim is compared within its 32 bytes.
  std::memset(t.entries[2].face, 'M', sizeof t.entries[2].face);
  EXPECT_EQ(RTFLOOKUPFONT(&t, std::string(31, 'M').c_str()), 2);

  StateWithTables s;
  EXPECT_EQ(RTFSETTEXTSTATEFONT(&s.state, 32, longFace.c_str()), 0);
  EXPECT_EQ(std::string(s.state.face), cut);
  EXPECT_EQ(RTFSETTEXTSTATEFONT(&s.state, 32, longFace.c_str()), 0);
  EXPECT_EQ(Faces(s.fonts), cut + "/32;");
}

TEST_F(Tables, TheColorTableHoldsOneColor) {
  RTFColorTable t{0x123, 7};
  EXPECT_EQ(RTFCLEARCOLORTABLE(&t), 0);
  EXPECT_EQ(+t.color, RTF_FREECOLOR);
  EXPECT_EQ(+t.mergeIndex, RTF_NOMERGE);
  EXPECT_EQ(RTFLOOKUPCOLOR(&t, RTF_FREECOLOR), -1) << "a free entry holds no colour";
  EXPECT_EQ(RTFLOOKUPORADDCOLOR(&t, 0x0000FF), 0);
  EXPECT_EQ(RTFLOOKUPORADDCOLOR(&t, 0x0000FF), 0);
  EXPECT_EQ(RTFLOOKUPORADDCOLOR(&t, 0x00FF00), -1);
  EXPECT_EQ(RTFADDCOLOR(&t, 0x0000FF), -1) << "adding does not look up";
  EXPECT_EQ(+t.color, 0x0000FFu);

  RTFCLEARCOLORTABLE(&t);
  EXPECT_EQ(RTFADDCOLORTOBEMERGED(&t, 0xFF, 3), 0);
  EXPECT_EQ(RTFADDCOLORTOBEMERGED(&t, 0xFF, 4), -1);
  EXPECT_EQ(RTFADDCOLORTOBEMERGED(&t, 0xFF00, 4), -1);
  EXPECT_EQ(+t.mergeIndex, 3);
  EXPECT_EQ(RTFLOOKUPCOLORINDEX(&t, 3), 0);
  EXPECT_EQ(RTFLOOKUPCOLORINDEX(&t, 4), -1);
}

TEST_F(Tables, NullTablesAnswerNotFound) {
  EXPECT_EQ(RTFCLEARFONTTABLE(nullptr), 0);
  EXPECT_EQ(RTFLOOKUPFONT(nullptr, "A"), -1);
  EXPECT_EQ(RTFADDFONT(nullptr, 0, "A"), -1);
  EXPECT_EQ(RTFLOOKUPORADDFONT(nullptr, 0, "A"), -1);
  EXPECT_EQ(RTFADDFONTTOBEMERGED(nullptr, 0, "A", 1), -1);
  EXPECT_EQ(RTFLOOKUPFONTINDEX(nullptr, -1), -1);
  EXPECT_EQ(RTFCLEARCOLORTABLE(nullptr), 0);
  EXPECT_EQ(RTFLOOKUPCOLOR(nullptr, 0), -1);
  EXPECT_EQ(RTFADDCOLOR(nullptr, 0), -1);
  EXPECT_EQ(RTFLOOKUPORADDCOLOR(nullptr, 0), -1);
  EXPECT_EQ(RTFADDCOLORTOBEMERGED(nullptr, 0, 1), -1);
  EXPECT_EQ(RTFLOOKUPCOLORINDEX(nullptr, -1), -1);
  // A null face is the empty one.
  RTFFontTable t;
  RTFCLEARFONTTABLE(&t);
  EXPECT_EQ(RTFLOOKUPFONT(&t, nullptr), 0);
}

}  // namespace

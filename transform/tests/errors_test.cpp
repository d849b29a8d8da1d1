// The error record: flagging, reading back, the texts with their cuts, and
// the "Transform Error" box.
#include "formiq_fixture.h"

#include <cstring>
#include <string>

namespace {

TEST_F(FormiqTest, AFlaggedErrorIsReadBackWithItsTexts) {
  OpenSelected();
  // The call answers with the category it was given, so a caller can flag an error and return it
  // in one statement.
  EXPECT_EQ(EVFLAGERROR(EVCAT_EVALUATE, EVERR_SYMBOLNOTFOUND, "alpha"), EVCAT_EVALUATE);
  WORD category = 0, code = 0;
  LPSTR name = nullptr;
  EXPECT_EQ(EVEXAMINEERROR(&category, &code, &name), EVCAT_EVALUATE);
  EXPECT_EQ(code, EVERR_SYMBOLNOTFOUND);
  EXPECT_STREQ(name, "alpha");
  EXPECT_EQ(EVEXAMINEERROR(nullptr, nullptr, nullptr), EVCAT_EVALUATE) << "outputs are optional";
  LPSTR categoryText = nullptr, codeText = nullptr;
  name = nullptr;
  // The low word of the answer is the category and the high word tells whether there is a name.
  // Without a name the whole value equals the category, as the check on EVCAT_GENERAL shows.
  DWORD answer = EVERRORMESSAGE(&categoryText, &codeText, &name);
  EXPECT_EQ(LOWORD(answer), EVCAT_EVALUATE);
  EXPECT_NE(HIWORD(answer), 0) << "the error has a name";
  EXPECT_STREQ(categoryText, "Evaluator failure");
  // The text comes back with its %s unfilled. The name is put in when the box is shown.
  EXPECT_STREQ(codeText, "Symbol '%s' cannot be found");
  EXPECT_STREQ(name, "alpha");

  // Another module flags the same way; no name clears the old one.
  EXPECT_EQ(EVAPPFLAGERROR(EVCAT_GENERAL, EVERR_DISK, nullptr), EVCAT_GENERAL);
  answer = EVERRORMESSAGE(&categoryText, &codeText, &name);
  EXPECT_EQ(answer, DWORD(EVCAT_GENERAL));
  EXPECT_EQ(name, nullptr);
  EXPECT_STREQ(codeText, "Disk error");

  // Flagging category and code 0 clears the record, including the name.
  EVFLAGERROR(0, 0, nullptr);
  EXPECT_EQ(EVEXAMINEERROR(&category, &code, &name), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(name, nullptr);
}

TEST_F(FormiqTest, NamesAreCutAt79AndMessageTextsAt51Characters) {
  OpenSelected();
  std::string longName(120, 'n');
  EVFLAGERROR(EVCAT_EVALUATE, EVERR_NOLVAL, longName.c_str());
  LPSTR name = nullptr, codeText = nullptr;
  EVERRORMESSAGE(nullptr, &codeText, &name);
  EXPECT_EQ(std::string(name), std::string(79, 'n'));
  // The text ends after "sig", its 51st character. The worksheet text further down is cut at the
  // same length, after "have a".
  EXPECT_EQ(std::string(codeText), "No legal variable on the left size of an equals sig");
  EVFLAGERROR(EVCAT_EVALUATE, EVERR_NOMATRIX, nullptr);
  EVERRORMESSAGE(nullptr, &codeText, nullptr);
  EXPECT_EQ(std::string(codeText), "The data worksheet window specified does not have a");
}

TEST_F(FormiqTest, TextsThatDoNotLoadFallBack) {
  OpenSelected();
  // Neither this category nor this code has a text of its own, so both fall back, each to its own
  // default, instead of coming back null or empty.
  EVFLAGERROR(9, 33840, nullptr);
  LPSTR categoryText = nullptr, codeText = nullptr;
  EVERRORMESSAGE(&categoryText, &codeText, nullptr);
  EXPECT_STREQ(categoryText, "General failure");
  EXPECT_STREQ(codeText, "Out of memory");
}

TEST_F(FormiqTest, ErrorValuesAreCopiedCutToTheirBuffers) {
  OpenSelected();
  EVFLAGERROR(EVCAT_ANALYZE, EVERR_SELFREFERENCE, "recursive");
  WORD category = 0, code = 0;
  char categoryText[8], codeText[64], name[4];
  // Each size includes the terminating zero: 8 bytes hold the 7 letters of "Analyze", and 4 bytes
  // hold "rec" out of "recursive". The code text fits whole into its 64.
  EXPECT_EQ(EVGETERRORVALUES(&category, &code, categoryText, sizeof categoryText, codeText,
                             sizeof codeText, name, sizeof name),
            EVCAT_ANALYZE);
  EXPECT_EQ(code, EVERR_SELFREFERENCE);
  EXPECT_STREQ(categoryText, "Analyze");
  EXPECT_STREQ(codeText, "Symbol '%s' refers to itself illegally");
  EXPECT_STREQ(name, "rec");
  EVFLAGERROR(EVCAT_ANALYZE, EVERR_SELFREFERENCE, nullptr);
  // The buffer is filled first, so that the check proves the call wrote an empty text and did not
  // merely leave the buffer alone. The null buffers of size 0 are skipped.
  std::strcpy(name, "old");
  EXPECT_EQ(EVGETERRORVALUES(nullptr, nullptr, nullptr, 0, nullptr, 0, name, sizeof name),
            EVCAT_ANALYZE);
  EXPECT_STREQ(name, "") << "an absent name copies an empty text";
}

// OpenSelected is not called, so there is no record to write to. Flagging still answers with its
// category, which keeps the callers' return values intact, but reading back gives 0. The code
// starts at 1 to show that it is really overwritten.
TEST_F(FormiqTest, WithoutAContextNothingIsFlagged) {
  EXPECT_EQ(EVFLAGERROR(EVCAT_PARSE, EVERR_SYNTAX, "x"), EVCAT_PARSE);
  WORD code = 1;
  EXPECT_EQ(EVEXAMINEERROR(nullptr, &code, nullptr), 0);
  EXPECT_EQ(code, 0);
  EVSHOWERROR();  // shows nothing: the harness has no step for a box
}

TEST_F(FormiqTest, TheErrorIsShownInItsFourForms) {
  WORD id = OpenSelected();
  // Each expected text is the category text, a line break and the code text. A code text with %s
  // takes the name in place; any other gets the name appended after a colon and an empty line,
  // followed by a point.
  struct Case {
    WORD category;
    WORD code;
    const char* name;
    const char* text;
  } cases[] = {
      // The code text is a format for the name.
      {EVCAT_EVALUATE, EVERR_SYMBOLNOTFOUND, "beta", "Evaluator failure\nSymbol 'beta' cannot be found"},
      {EVCAT_EVALUATE, EVERR_SYMBOLNOTFOUND, nullptr, "Evaluator failure\nSymbol '' cannot be found"},
      // No name: the text and a point, also after one of its own.
      {EVCAT_EVALUATE, EVERR_TOOMANYCONTEXTS, nullptr,
       "Evaluator failure\nUnable to open any more transform dialogs.."},
      // A name: after a colon and an empty line.
      {EVCAT_PARSE, EVERR_SYNTAX, "x = (1", "Parse failure\nSyntax error occurred while parsing:\n\nx = (1."},
      // An empty name.
      {EVCAT_PARSE, EVERR_SYNTAX, "", "Parse failure\nSyntax error occurred while parsing."},
      // The texts are cut as the message gives them.
      {EVCAT_EVALUATE, EVERR_NOLVAL, nullptr,
       "Evaluator failure\nNo legal variable on the left size of an equals sig."},
  };
  for (const Case& c : cases) {
    EVFLAGERROR(c.category, c.code, c.name);
    EXPECT_EQ(ShowsBox(&EVSHOWERROR), (SeenBox{"Transform Error", c.text}));
  }
  EVFLAGERROR(0, 0, nullptr);
  EVSHOWERROR();  // category and code 0: no box
  // Showing errors must not change which context is current.
  EXPECT_EQ(formiq::Current(), &Context(id));
}

TEST_F(FormiqTest, TheBoxOfANamedErrorIsPhotographed) {
  OpenSelected();
  EVFLAGERROR(EVCAT_PARSE, EVERR_SYNTAX, "y = 3 * (x + ");
  SeenBox box =
      ShowsBox(&EVSHOWERROR, std::string(FORMIQ_SCREENSHOT_DIR) + "/transform_error.png");
  // The name is shown as it was flagged, with its trailing space, so the closing point stands
  // after "+ ".
  EXPECT_EQ(box.text, "Parse failure\nSyntax error occurred while parsing:\n\ny = 3 * (x + .");
}

}  // namespace

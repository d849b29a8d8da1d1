/*
 * Checks the in-memory form of an INI file: text is parsed into a Document, queried or edited, and
 * serialized again. Tables of cases drive most tests, each case starting from a freshly parsed
 * text, so no state passes between them. Reading is lenient, with lines that mean nothing skipped
 * but kept for output, whereas the IsWritable functions are strict about what may be put in. The
 * edit calls return whether they changed something, which lets a caller tell an empty edit from a
 * real one.
 */
#include "kernel/profile_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using w16::ini::Document;

// An absent key is expected as nullopt and a key with nothing after its equals sign as an empty
// string, so the two cannot be confused.
struct ReadCase {
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> want;
};

TEST(ProfileDocument, ReadsTrimmedUnquotedValuesWithoutCase) {
  // Quotes come off only as a matching pair around the whole value: "  x  " in quotes keeps its
  // blanks, while a lone opening quote stays part of the value. Of repeated keys or sections the
  // first counts, so j=3 under the second [A] is not found. The accented rows show that case
  // folding covers single-byte letters beyond ASCII.
  const ReadCase cases[] = {
      {"[a]\r\nk=v\r\n", "a", "k", "v"},
      {"[Intl]\nsDecimal=,\n", "INTL", "SDECIMAL", ","},
      {"[a]\r\n  k \t=  v w \t\r\n", "a", "k", "v w"},
      {"[ a ] anything after\r\nk=v\r\n", "a", "k", "v"},
      {"[a]\r\nk=\"  x  \"\r\n", "a", "k", "  x  "},
      {"[a]\r\nk='y'\r\n", "a", "k", "y"},
      {"[a]\r\nk=\"z\r\n", "a", "k", "\"z"},
      {"[a]\r\nk=\"\"\r\n", "a", "k", ""},
      {"[a]\r\nk=\"a\"b\"\r\n", "a", "k", "a\"b"},
      {"[a]\r\nk=\"a'\r\n", "a", "k", "\"a'"},
      {"[a]\r\nk=a=b\r\n", "a", "k", "a=b"},
      {"[a]\r\nk=\r\n", "a", "k", ""},
      {"[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
      {"[a]\r\nk=1\r\n[b]\r\n[A]\r\nk=2\r\nj=3\r\n", "a", "k", "1"},
      {"[a]\r\nk=1\r\n[b]\r\n[A]\r\nk=2\r\nj=3\r\n", "a", "j", std::nullopt},
      {"k=v\r\n[a]\r\n", "a", "k", std::nullopt},
      {"[a]\r\n;k=v\r\n", "a", "k", std::nullopt},
      {"[a]\r\n  ; k=v\r\n", "a", "k", std::nullopt},
      {"[a]\r\n=v\r\n", "a", "", std::nullopt},
      {"[a]\r\nk=v", "a", "k", "v"},
      {"[a]\nk=v\r", "a", "k", "v"},
      {"[a]\r\nk=v\r\n", "b", "k", std::nullopt},
      {"[\xE9t\xE9]\r\n\xE0=1\r\n", "\xC9T\xC9", "\xC0", "1"},
      {"[a]\r\nk=v\r\n", " a ", " k ", "v"},
  };
  for (const ReadCase& c : cases) {
    Document doc = Document::Parse(c.text);
    auto got = doc.Get(c.section, c.key);
    // Copies the value into an optional string, so that a missing key and an empty value stay
    // distinct in the comparison.
    std::optional<std::string> have =
        got ? std::optional<std::string>(std::string(*got)) : std::nullopt;
    EXPECT_EQ(have, c.want) << "text: " << c.text << " [" << c.section << "] " << c.key;
  }
}

TEST(ProfileDocument, MalformedLinesAreKeptAndIgnored) {
  const std::string text =
      "no section yet\r\n"
      "[a]\r\n"
      "garbage without equals\r\n"
      "[unclosed=x\r\n"
      "\x01\x02\xFF\r\n"
      "k=v\r\n"
      "]odd=1\r\n";
  Document doc = Document::Parse(text);
  // An unedited document must come back byte for byte, the control bytes and the line before the
  // first section included.
  EXPECT_EQ(doc.Serialize(), text);
  EXPECT_EQ(doc.Get("a", "k").value_or("?"), "v");
  EXPECT_EQ(doc.Get("a", "]odd").value_or("?"), "1");
  // Without a closing bracket the line opens no section, and although it holds an equals sign it
  // is not listed as a key either.
  EXPECT_FALSE(doc.HasSection("unclosed=x"));
  EXPECT_EQ(doc.Sections(), std::vector<std::string_view>{"a"});
  // A line that means nothing does not end the section it stands in.
  EXPECT_EQ(doc.Keys("a"), (std::vector<std::string_view>{"k", "]odd"}));
}

TEST(ProfileDocument, ListsKeysOnceInFileOrderAsSpelled) {
  Document doc = Document::Parse(
      "[s]\r\nZeta=1\r\nalpha=2\r\n;gamma=3\r\nZETA=4\r\nbeta=5\r\n"
      "[t]\r\nx=1\r\n[S]\r\nlate=1\r\n");
  // ZETA repeats Zeta and is dropped, ;gamma is a comment, and late stands in a second [S], which
  // lookups pass over.
  EXPECT_EQ(doc.Keys("S"), (std::vector<std::string_view>{"Zeta", "alpha", "beta"}));
  EXPECT_TRUE(doc.Keys("missing").empty());
  EXPECT_EQ(doc.Sections(), (std::vector<std::string_view>{"s", "t"}));
}

// One edit with the text before and after it. The null pointers select the call to make, as the
// loop below does.
struct EditCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;    // nullptr: delete the section
  const char* value;  // nullptr: delete the key
  const char* after;
};

TEST(ProfileDocument, EditsRewriteOnlyWhatChanges) {
  // A replacement keeps everything up to the equals sign and puts the value directly behind it, so
  // "Key = old ; still the value" becomes "Key =new". The rest of that line goes too, because a
  // semicolon after the value starts no comment.
  const EditCase cases[] = {
      {"replace keeps spelling, comments and order",
       "; top\r\n[a]\r\nKey = old ; still the value\r\nj=1\r\n", "A", "key", "new",
       "; top\r\n[a]\r\nKey =new\r\nj=1\r\n"},
      {"new key goes after the last key, before what leads to the next section",
       "[a]\r\nk=1\r\n\r\n; b follows\r\n[b]\r\nx=1\r\n", "a", "j", "2",
       "[a]\r\nk=1\r\nj=2\r\n\r\n; b follows\r\n[b]\r\nx=1\r\n"},
      {"new key in an empty section", "[a]\r\n[b]\r\n", "a", "k", "1", "[a]\r\nk=1\r\n[b]\r\n"},
      {"new section at the end after a blank line", "[a]\r\nk=1\r\n", "b", "k", "2",
       "[a]\r\nk=1\r\n\r\n[b]\r\nk=2\r\n"},
      {"new section in an empty file", "", "b", "k", "2", "[b]\r\nk=2\r\n"},
      {"names are written trimmed", "", " b ", " k ", " v ", "[b]\r\nk= v \r\n"},
      {"LF lines come back as CR LF", "[a]\nk=1\n", "a", "k", "2", "[a]\r\nk=2\r\n"},
      {"malformed lines stay where they were", "junk\r\n[a]\r\n???\r\nk=1\r\n", "a", "j", "2",
       "junk\r\n[a]\r\n???\r\nk=1\r\nj=2\r\n"},
      {"the first of duplicate sections is written", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "a", "k", "3",
       "[a]\r\nk=3\r\n[A]\r\nk=2\r\n"},
      {"deleting a key removes all its lines in the section",
       "[a]\r\nk=1\r\n;c\r\nK=2\r\nj=3\r\n[b]\r\nk=4\r\n", "a", "k", nullptr,
       "[a]\r\n;c\r\nj=3\r\n[b]\r\nk=4\r\n"},
      {"deleting a section removes every section of the name with its lines",
       ";top\r\n[a]\r\nk=1\r\n;c\r\n\r\n[b]\r\nx=1\r\n[A]\r\nk=2\r\n", "a", nullptr, nullptr,
       ";top\r\n[b]\r\nx=1\r\n"},
  };
  for (const EditCase& c : cases) {
    Document doc = Document::Parse(c.before);
    // The key is tested first because a row that deletes a section has a null value as well; the
    // other order would hand DeleteKey a null key.
    if (!c.key) {
      EXPECT_TRUE(doc.DeleteSection(c.section)) << c.name;
    } else if (!c.value) {
      EXPECT_TRUE(doc.DeleteKey(c.section, c.key)) << c.name;
    } else {
      EXPECT_TRUE(doc.Set(c.section, c.key, c.value)) << c.name;
    }
    EXPECT_EQ(doc.Serialize(), c.after) << c.name;
    // What was written reads back the same from the file's text.
    Document again = Document::Parse(doc.Serialize());
    // Only rows that set a value are compared. For " v " this shows that the edited document
    // already trims on reading, just as a newly parsed one does.
    if (c.key && c.value) {
      EXPECT_EQ(again.Get(c.section, c.key), doc.Get(c.section, c.key)) << c.name;
    }
  }
}

TEST(ProfileDocument, EditsThatChangeNothingSaySo) {
  Document doc = Document::Parse("[a]\r\nk=1\r\n");
  // K finds k regardless of case and the value is equal, so nothing is rewritten, not even the
  // spelling of the key.
  EXPECT_FALSE(doc.Set("a", "K", "1"));
  EXPECT_FALSE(doc.DeleteKey("a", "missing"));
  EXPECT_FALSE(doc.DeleteKey("missing", "k"));
  EXPECT_FALSE(doc.DeleteSection("missing"));
  EXPECT_EQ(doc.Serialize(), "[a]\r\nk=1\r\n");
}

TEST(ProfileDocument, RefusesTextsThatWouldBreakTheFile) {
  // The flags say, in this order, whether the text may stand as a section name, as a key and as a
  // value.
  struct Case {
    const char* text;
    bool section, key, value;
  };
  // Values are the most permissive and fail only on a line break, which would start a new line in
  // the file. Keys also fail on an equals sign, an opening bracket, a leading semicolon or nothing
  // but blanks, since such a line would read back as something else. Section names fail on either
  // bracket but may be blank.
  const Case cases[] = {
      {"plain", true, true, true},       {"with blanks = and ;", true, false, true},
      {"a[b", false, true, true},        {"a]b", false, true, true},
      {"tab\there", false, false, true}, {"bell\x07", false, false, true},
      {"del\x7F", false, false, true},   {"line\nbreak", false, false, false},
      {"cr\rhere", false, false, false}, {";comment", true, false, true},
      {"  ;comment", true, false, true}, {"[bracket", false, false, true},
      {"a=b", true, false, true},        {"", true, false, true},
      {"   ", true, false, true},        {"\xE9t\xE9", true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w16::ini::IsWritableSection(c.text), c.section) << c.text;
    EXPECT_EQ(w16::ini::IsWritableKey(c.text), c.key) << c.text;
    EXPECT_EQ(w16::ini::IsWritableValue(c.text), c.value) << c.text;
  }
}

}  // namespace

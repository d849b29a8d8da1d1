// The profile file reader and writer: whatever a file holds, parsing it,
// writing it and parsing it again gives the same answers, and settings
// written into it read back.
#include "kernel/profile_document.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using w16::ini::Document;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ini fuzz: %s\n", what);
    std::abort();
  }
}

// Both documents answer every question the same way.
void SameAnswers(const Document& a, const Document& b) {
  auto sections = a.Sections();
  Check(sections == b.Sections(), "sections differ after a rewrite");
  for (std::string_view s : sections) {
    auto keys = a.Keys(s);
    Check(keys == b.Keys(s), "key lists differ after a rewrite");
    for (std::string_view k : keys) {
      Check(a.Get(s, k) == b.Get(s, k), "values differ after a rewrite");
    }
  }
}

void RoundTrip(const Document& doc) {
  std::string text = doc.Serialize();
  Document again = Document::Parse(text);
  SameAnswers(doc, again);
  Check(again.Serialize() == text, "the written text is not stable");
}

// What a value reads as once written.
std::string ReadBack(std::string_view value) {
  Document one = Document::Parse("[s]\r\nk=" + std::string(value));
  return std::string(one.Get("s", "k").value_or(""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Document doc = Document::Parse(text);
  RoundTrip(doc);

  // Edits steered by the input: set, replace and delete in the sections the
  // file has, and in a new one named by its first line.
  auto sections = doc.Sections();
  std::vector<std::string> names(sections.begin(), sections.end());
  names.push_back(std::string(text.substr(0, std::min<size_t>(text.find('\n'), 12))));
  std::string value(text.substr(size / 2, 24));
  for (size_t i = 0; i < names.size() && i < 8; ++i) {
    const std::string& s = names[i];
    if (!w16::ini::IsWritableSection(s)) continue;
    std::vector<std::string> keys;
    for (std::string_view k : doc.Keys(s)) keys.emplace_back(k);
    std::string fresh = "fz" + std::to_string(i);
    if (w16::ini::IsWritableValue(value)) {
      doc.Set(s, fresh, value);
      Check(doc.Get(s, fresh) == ReadBack(value), "a new key does not read back");
      if (!keys.empty() && w16::ini::IsWritableKey(keys.front())) {
        doc.Set(s, keys.front(), value);
        Check(doc.Get(s, keys.front()) == ReadBack(value), "a replaced key does not read back");
      }
    }
    if (keys.size() > 1 && (data[i % size] & 1)) {
      doc.DeleteKey(s, keys.back());
      Check(!doc.Get(s, keys.back()), "a deleted key is still there");
    }
    if (i % 3 == 2) {
      doc.DeleteSection(s);
      Check(!doc.HasSection(s), "a deleted section is still there");
    }
    RoundTrip(doc);
  }
  return 0;
}

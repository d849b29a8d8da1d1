/*
 * Parses INI text into classified lines, finds settings in them and edits them in place. Parse
 * classifies each line and Reindex then builds the section and key tables, which hold line
 * numbers. Lookups trim and fold the name and go through those tables to a line. The edits change
 * lines_ and must call Reindex before they return, since inserting or erasing a line shifts the
 * numbers after it.
 */
#include "kernel/profile_document.h"

#include <algorithm>

namespace w16::ini {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return IsControl(c); });
}

// Upper-cases one Windows-1252 byte. Most lower-case letters lie 0x20 above their capitals, as
// 0xE9 does above 0xC9; 0xF7 is the division sign and has no case. The letters in the switch have
// their capitals at other distances.
char FoldChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return char(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char(c - 0x20);
  switch (c) {
    case 0x9A:
      return char(0x8A);
    case 0x9C:
      return char(0x8C);
    case 0x9E:
      return char(0x8E);
    case 0xFF:
      return char(0x9F);
    default:
      return char(c);
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The result points into the given text even when it is empty; Classify relies on this when it
// computes offsets by subtracting pointers.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Fold(std::string_view name) {
  std::string out(name.size(), '\0');
  std::transform(name.begin(), name.end(), out.begin(),
                 [](char c) { return FoldChar(static_cast<unsigned char>(c)); });
  return out;
}

// An empty name passes: "[]" reads back as a section whose name is empty.
bool IsWritableSection(std::string_view section) {
  section = Trim(section);
  return section.find_first_of("[]") == std::string_view::npos && !HasControl(section);
}

bool IsWritableKey(std::string_view key) {
  key = Trim(key);
  // ';' and '[' matter only in front, where Classify looks for them, but an '=' anywhere would end
  // the name early.
  return !key.empty() && key.front() != ';' && key.front() != '[' &&
         key.find('=') == std::string_view::npos && !HasControl(key);
}

bool IsWritableValue(std::string_view value) {
  return value.find_first_of("\r\n") == std::string_view::npos;
}

// line    = section | comment | key | other
// section = blanks "[" name "]" anything      (name trimmed)
// comment = blanks ";" anything
// key     = name "=" value                     (name not empty after trimming)
// Anything else is kept and means nothing.
Document::Line Document::Classify(std::string text) {
  Line line;
  line.text = std::move(text);
  // The text is already in its final place here, so the views below can be turned into offsets
  // into line.text.
  std::string_view t = line.text;
  std::string_view body = Trim(t);
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    size_t close = body.find(']');
    // An unclosed '[' makes the line meaningless, even if it has an '=' as in "[a=b".
    if (close == std::string_view::npos) return line;
    std::string_view name = Trim(body.substr(1, close - 1));
    line.kind = Kind::Section;
    // Offsets are stored and not views, because a short string keeps its characters inside the
    // object and a view would dangle once the Line is moved. "[ Intl ] x" gives nameAt 2 and
    // nameLen 4.
    line.nameAt = size_t(name.data() - t.data());
    line.nameLen = name.size();
    return line;
  }
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view name = Trim(t.substr(0, eq));
  if (name.empty()) return line;
  std::string_view value = Trim(t.substr(eq + 1));
  // The length check keeps a lone quote from counting as both ends of a pair. Blanks inside the
  // quotes survive, since trimming came first.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  line.kind = Kind::Key;
  line.nameAt = size_t(name.data() - t.data());
  line.nameLen = name.size();
  line.valueAt = size_t(value.data() - t.data());
  line.valueLen = value.size();
  return line;
}

Document Document::Parse(std::string_view text) {
  Document doc;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without a newline the rest of the text is the last line; with one at the very end no empty
    // line is added, so "a\n" is one line.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.lines_.push_back(Classify(std::string(line)));
  }
  doc.Reindex();
  return doc;
}

std::string Document::Serialize() const {
  size_t n = 0;
  for (const Line& l : lines_) n += l.text.size() + 2;
  std::string out;
  out.reserve(n);
  for (const Line& l : lines_) {
    out += l.text;
    out += "\r\n";
  }
  return out;
}

void Document::Reindex() {
  sections_.clear();
  order_.clear();
  SectionIndex* current = nullptr;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::Section) {
      if (current) current->end = i;
      // The pointer kept in current survives later insertions, because an unordered_map does not
      // move its elements when it grows.
      auto [it, added] = sections_.try_emplace(Fold(l.Name()));
      // A later section of a name already seen is not looked into.
      current = added ? &it->second : nullptr;
      if (current) {
        current->header = i;
        order_.push_back(i);
      }
    } else if (l.kind == Kind::Key && current) {
      // Only the first line of a key enters either table, so Keys lists a duplicate once and Get
      // answers the first value.
      if (current->byKey.try_emplace(Fold(l.Name()), i).second) current->keys.push_back(i);
    }
  }
  if (current) current->end = lines_.size();
}

const Document::SectionIndex* Document::Find(std::string_view section) const {
  auto it = sections_.find(Fold(Trim(section)));
  return it == sections_.end() ? nullptr : &it->second;
}

std::optional<std::string_view> Document::Get(std::string_view section,
                                              std::string_view key) const {
  const SectionIndex* s = Find(section);
  if (!s) return std::nullopt;
  auto it = s->byKey.find(Fold(Trim(key)));
  if (it == s->byKey.end()) return std::nullopt;
  // The view points into this document and is good only until the document is changed or
  // destroyed.
  return lines_[it->second].Value();
}

bool Document::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string_view> Document::Keys(std::string_view section) const {
  std::vector<std::string_view> out;
  if (const SectionIndex* s = Find(section)) {
    out.reserve(s->keys.size());
    for (size_t i : s->keys) out.push_back(lines_[i].Name());
  }
  return out;
}

std::vector<std::string_view> Document::Sections() const {
  std::vector<std::string_view> out;
  out.reserve(order_.size());
  for (size_t i : order_) out.push_back(lines_[i].Name());
  return out;
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const SectionIndex* s = Find(section);
  if (!s) {
    // A blank line sets the new section off from the text before it, unless the file is empty or
    // already ends in one.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Classify(""));
    lines_.push_back(Classify("[" + std::string(section) + "]"));
    lines_.push_back(Classify(std::string(key) + "=" + std::string(value)));
    Reindex();
    return true;
  }
  auto it = s->byKey.find(Fold(key));
  if (it != s->byKey.end()) {
    // Keep the key as the file spells it, and whatever stands before the '='.
    Line& l = lines_[it->second];
    // A key line has an '=' by definition, so the search cannot fail. Setting "Color = red" to
    // "blue" gives "Color =blue": the blank after the '=' and any quotes go with the old value.
    std::string text = l.text.substr(0, l.text.find('=') + 1);
    text += value;
    if (text == l.text) return false;
    l = Classify(std::move(text));
  } else {
    // After the section's last key, so that comments and blank lines that
    // lead into the next section stay with it.
    size_t at = s->header + 1;
    for (size_t i = s->header + 1; i < s->end; ++i) {
      if (lines_[i].kind == Kind::Key) at = i + 1;
    }
    lines_.insert(lines_.begin() + long(at), Classify(std::string(key) + "=" + std::string(value)));
  }
  Reindex();
  return true;
}

bool Document::DeleteKey(std::string_view section, std::string_view key) {
  const SectionIndex* s = Find(section);
  if (!s) return false;
  std::string folded = Fold(Trim(key));
  if (!s->byKey.contains(folded)) return false;
  size_t begin = s->header + 1, end = s->end;
  auto first = lines_.begin() + long(begin), last = lines_.begin() + long(end);
  // Duplicates of the key go too; otherwise the next one would become the first and its old value
  // would reappear.
  lines_.erase(std::remove_if(
                   first, last,
                   [&](const Line& l) { return l.kind == Kind::Key && Fold(l.Name()) == folded; }),
               last);
  Reindex();
  return true;
}

bool Document::DeleteSection(std::string_view section) {
  std::string folded = Fold(Trim(section));
  if (!sections_.contains(folded)) return false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool dropping = false;
  for (Line& l : lines_) {
    // Each header decides anew, so later sections of the same name are dropped as well and cannot
    // take the place of the first. Lines before the first header stay.
    if (l.kind == Kind::Section) dropping = Fold(l.Name()) == folded;
    if (!dropping) kept.push_back(std::move(l));
  }
  lines_ = std::move(kept);
  Reindex();
  return true;
}

}  // namespace w16::ini

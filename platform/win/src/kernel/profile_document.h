// One profile (INI) file in memory. Every line of the file is kept as it was
// read (comments, blank lines, lines that mean nothing, their order), so that
// writing a setting back rewrites only the lines that change.
#ifndef W16_KERNEL_PROFILE_DOCUMENT_H
#define W16_KERNEL_PROFILE_DOCUMENT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace w16::ini {

// Texts the writer refuses because they would break the file or could not be
// read back: a section with '[', ']' or a control character; a key with '=' or
// a control character, a leading ';' or '[', or no name at all; a value with
// CR or LF. Names are checked as they will be written, i.e. trimmed.
bool IsWritableSection(std::string_view section);
bool IsWritableKey(std::string_view key);
bool IsWritableValue(std::string_view value);

// Blanks and tabs off both ends.
std::string_view Trim(std::string_view s);

class Document {
 public:
  Document() = default;

  // Reads a file's text. Lines end with LF, CR LF or end of text; nothing in
  // the text is an error.
  static Document Parse(std::string_view text);
  // The file's text: every line followed by CR LF.
  std::string Serialize() const;

  // Sections and keys are found without case; the first of duplicates wins
  // (a later section of the same name is not looked into). The value is
  // trimmed and loses one pair of enclosing quotes.
  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // The key names of a section in file order, each once; empty when the
  // section is missing.
  std::vector<std::string_view> Keys(std::string_view section) const;
  // The section names in file order, each once.
  std::vector<std::string_view> Sections() const;

  // Sets a key, adding the section at the end and the key after the
  // section's last key when they are missing. The texts must be writable.
  // False when the file's text stays the same.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Remove every line of the key in the section; false when there was none.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines; false when there
  // was none.
  bool DeleteSection(std::string_view section);

  size_t LineCount() const { return lines_.size(); }

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text;
    Kind kind = Kind::Other;
    // Section: the name. Key: the key name and the value, as offsets into
    // text (already trimmed and unquoted).
    size_t nameAt = 0, nameLen = 0, valueAt = 0, valueLen = 0;
    std::string_view Name() const { return std::string_view(text).substr(nameAt, nameLen); }
    std::string_view Value() const { return std::string_view(text).substr(valueAt, valueLen); }
  };
  struct SectionIndex {
    size_t header = 0;                              // line of the first header of that name
    size_t end = 0;                                 // the line after its last line
    std::vector<size_t> keys;                       // the first line of each key, in file order
    std::unordered_map<std::string, size_t> byKey;  // folded key -> line
  };

  static Line Classify(std::string text);
  void Reindex();
  const SectionIndex* Find(std::string_view section) const;

  std::vector<Line> lines_;
  std::unordered_map<std::string, SectionIndex> sections_;  // by folded name
  std::vector<size_t> order_;  // header lines of first sections, in file order
};

// The name folded for comparison without case (Windows-1252 letters).
std::string Fold(std::string_view name);

}  // namespace w16::ini

#endif  // W16_KERNEL_PROFILE_DOCUMENT_H

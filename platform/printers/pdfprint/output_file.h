// Where a finished document goes: the output folder and a file name made
// from the document's name that never replaces an existing file.
#ifndef W16_PRINTERS_PDFPRINT_OUTPUT_FILE_H
#define W16_PRINTERS_PDFPRINT_OUTPUT_FILE_H

#include <optional>
#include <string>
#include <string_view>

namespace pdfprint {

constexpr size_t kMaxBaseName = 100;

// The document name with every character but letters, digits, blanks and
// ".-_()" turned into '_', cut to kMaxBaseName; "Document" when empty.
std::string OutputBaseName(std::string_view documentName);

// The folder jobs are written to, as a full DOS path: the folder set, else
// the user's Documents folder when it exists, else the current directory.
// nullopt (and a log line) when the folder set does not exist.
std::optional<std::string> OutputFolder(const std::string& setting);

// Whether a folder as the setting names it exists (relative: from the
// current directory), without the log line.
bool FolderExists(const std::string& setting);

// "<folder>\<base>.pdf", or the first of "<base> (2).pdf", "<base> (3).pdf"
// ... that names no existing file; nullopt when none can be had.
std::optional<std::string> FreeOutputPath(const std::string& folder, const std::string& base);

}  // namespace pdfprint

#endif  // W16_PRINTERS_PDFPRINT_OUTPUT_FILE_H

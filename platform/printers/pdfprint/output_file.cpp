/*
 * Turns a folder setting and a document name into a DOS path that is free to write. OutputFolder
 * picks the folder, OutputBaseName makes the name harmless for a file system, and FreeOutputPath
 * joins them and counts up until nothing is in the way. Existence is tested on the host path
 * behind the DOS path, and failures come back as empty results.
 */
#include "output_file.h"

#include <windows.h>
#include <w16/diag.h>
#include <w16/dos.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pdfprint {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxCopyNumber = 9999;

bool IsFolder(const std::string& dosPath) {
  auto host = w16::dos::ToHost(dosPath);
  std::error_code ec;
  // With an error code the test does not throw; a folder that cannot be examined counts as absent.
  return host && fs::is_directory(*host, ec);
}

// Anything at the path counts, a dangling link too: the save would replace
// it. nullopt when the path cannot be had at all.
std::optional<bool> Taken(const std::string& dosPath) {
  auto host = w16::dos::ToHost(dosPath);
  if (!host) return std::nullopt;
  std::error_code ec;
  // Any error other than "not found" counts as taken, so a doubtful name is passed over.
  return fs::symlink_status(*host, ec).type() != fs::file_type::not_found;
}

std::optional<std::string> DocumentsFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  std::error_code ec;
  const fs::path docs = fs::path(home) / "Documents";
  if (!fs::is_directory(docs, ec)) return std::nullopt;
  return w16::dos::FromHost(docs.lexically_normal().string());
}

}  // namespace

std::string OutputBaseName(std::string_view documentName) {
  std::string name;
  for (char c : documentName.substr(0, kMaxBaseName)) {
    const bool kept = IsCharAlphaNumeric(c) || c == ' ' || c == '.' || c == '-' || c == '_' ||
                      c == '(' || c == ')';
    name += kept ? c : '_';
  }
  return name.empty() ? "Document" : name;
}

bool FolderExists(const std::string& setting) {
  auto full = w16::dos::FullPath(setting);
  return full && IsFolder(*full);
}

std::optional<std::string> OutputFolder(const std::string& setting) {
  if (setting.empty()) {
    // A missing HOME or Documents folder is no error here; the current directory takes over.
    if (auto docs = DocumentsFolder()) return docs;
    return w16::dos::CurrentDirectory();
  }
  auto full = w16::dos::FullPath(setting);
  if (!full || !IsFolder(*full)) {
    w16::Log("PDF output folder %s does not exist", setting.c_str());
    return std::nullopt;
  }
  return full;
}

std::optional<std::string> FreeOutputPath(const std::string& folder, const std::string& base) {
  std::string stem = folder;
  if (stem.empty() || stem.back() != '\\') stem += '\\';
  stem += base;
  for (int n = 1; n <= kMaxCopyNumber; ++n) {
    std::string path = stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".pdf";
    // Checked in each round because the suffix grows, from " (9)" to " (10)" for example. Longer
    // numbers could not fit either, so the search ends.
    if (path.size() > w16::dos::kMaxPath) return std::nullopt;
    auto taken = Taken(path);
    if (!taken) return std::nullopt;
    if (!*taken) return path;
  }
  return std::nullopt;
}

}  // namespace pdfprint

// A help file "NAME.HLP" is shown as the page "NAME.html" in the program's
// folder, opened by the host's browser at the topic's anchor. Only that
// folder is looked in: the name comes from the caller and must not reach
// other files.
#include <w16/help_viewer.h>

#include "display/host_open.h"

#include <w16/diag.h>
#include <w16/dos.h>

#include <dirent.h>
#include <strings.h>

#include <optional>
#include <string>

namespace w16::help {

Seams& Current() {
  static auto* seams = new Seams();
  return *seams;
}

namespace {

// The page's name: the help file's name part with ".html" for its extension.
std::optional<std::string> PageName(const std::string& helpFile) {
  size_t start = helpFile.find_last_of("\\/:");
  std::string name = helpFile.substr(start == std::string::npos ? 0 : start + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name + ".html";
}

// The host file of that name in the folder, found without case.
std::optional<std::string> FindPage(const std::string& folder, const std::string& page) {
  std::string hostName = dos::ToUtf8(page);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(dir)) {
    if (strcasecmp(e->d_name, hostName.c_str()) == 0) {
      found = folder + "/" + e->d_name;
      if (std::string(e->d_name) == hostName) break;  // an exact match wins
    }
  }
  closedir(dir);
  return found;
}

std::string FileUrl(const std::string& hostPath, DWORD context) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : hostPath) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url + "#" + std::to_string(context);
}

BOOL Request(HWND hwnd, LPCSTR file, UINT command, DWORD data, std::string& outcome) {
  const std::string helpFile = file ? file : "";
  switch (command) {
    case HELP_QUIT:
      // Pages open in the host's browser: there is no viewer to close.
      outcome = "nothing to close";
      return TRUE;
    case HELP_CONTEXT: {
      const Seams& seams = Current();
      std::string folder = seams.folder.empty() ? dos::ProgramFolderHost() : seams.folder;
      std::optional<std::string> page = PageName(helpFile);
      std::optional<std::string> path = page ? FindPage(folder, *page) : std::nullopt;
      if (path) {
        std::string url = FileUrl(*path, data);
        bool opened = seams.open ? seams.open(url) : display::OpenOnHost(url);
        if (opened) {
          outcome = "opened " + url;
          return TRUE;
        }
      }
      std::string text = "Help is not installed (topic " + std::to_string(data) + ").";
      MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
      outcome = "not installed";
      return FALSE;
    }
    default:
      outcome = "not supported";
      return FALSE;
  }
}

}  // namespace

}  // namespace w16::help

extern "C" void WINHELPSETSEAMS(const w16::help::Seams* seams) {
  w16::help::Current() = seams ? *seams : w16::help::Seams{};
}

extern "C" BOOL WINHELPREQUEST(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) {
  try {
    std::string outcome;
    BOOL r = w16::help::Request(hwnd, lpszHelpFile, fuCommand, dwData, outcome);
    w16::Log("WinHelp %s command %u data %lu: %s", lpszHelpFile ? lpszHelpFile : "", fuCommand,
             static_cast<unsigned long>(dwData), outcome.c_str());
    return r;
  } catch (...) {
    return FALSE;
  }
}

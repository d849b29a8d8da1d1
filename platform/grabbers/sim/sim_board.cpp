// The simulated frame-grabber board: the driver calls, over a test pattern
// or the image files of a folder. One source set is built once for each
// board name the program knows; FG_MODULE_NAME says which.
#include "sim_board.h"

#include <fgdriver.h>
#include <ver.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace simgrab {

namespace {

// The state shared by the driver calls. FGINIT fills it, a grab puts a picture in frame and sets
// haveFrame, and FGFRAMETODIB turns that picture into a DIB and clears haveFrame again.
struct Board {
  bool ready = false;
  bool mono = false;
  long capability = FG_CAP_BOTH;
  std::string folder;
  std::vector<std::string> files;
  // Index in files of the next one to grab; it has a meaning only while files is not empty.
  size_t next = 0;
  // Counts test patterns, not files, and decides where the pattern's white square stands.
  uint32_t grabs = 0;
  bool haveFrame = false;
  RgbFrame frame;
};

Board g_board;

void Trace(const char* call) {
  char line[80];
  // wsprintf takes untyped arguments, so the casts make sure that far string pointers are passed.
  wsprintf(line, "%s: %s\n", static_cast<LPCSTR>(FG_MODULE_NAME), static_cast<LPCSTR>(call));
  OutputDebugString(line);
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can be; hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes what follows the last dot, so "a.b.TIF" gives "TIF" with its case kept. A name without a
// dot gives an empty string.
std::string Extension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The whole file through the DOS calls; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  HFILE f = _lopen(path.c_str(), OF_READ);
  if (f == HFILE_ERROR) return false;
  // Seeking to the end gives the length; the second seek goes back for reading.
  const LONG size = _llseek(f, 0, 2);
  bool ok = size >= 0 && _llseek(f, 0, 0) == 0;
  if (ok) {
    bytes->assign(size_t(size), 0);
    size_t done = 0;
    while (ok && done < bytes->size()) {
      // Reads at most 32768 bytes at a time, so a 40000-byte file takes chunks of 32768 and 7232.
      // It also keeps a true count apart from HFILE_ERROR.
      const UINT chunk = UINT(std::min<size_t>(bytes->size() - done, 0x8000));
      const UINT n = _lread(f, bytes->data() + done, chunk);
      // Reading nothing before the end counts as a failure; otherwise done would stand still and
      // the loop would never finish.
      if (n == UINT(HFILE_ERROR) || n == 0) ok = false;
      done += n == UINT(HFILE_ERROR) ? 0 : n;
    }
  }
  _lclose(f);
  return ok;
}

}  // namespace

std::string ProfileSection() { return std::string(FG_MODULE_NAME) + " Frame Grabber"; }

bool ListFrameFiles(const std::string& folder, std::vector<std::string>* names) {
  // The folder's listing as a list box gives it: "[..]" and the subfolders
  // come too, so an existing folder never lists empty.
  HWND list = CreateWindow("LISTBOX", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  if (!list) return false;
  std::string spec = folder;
  // "C:\PICS" needs the backslash before "*.*". After a bare "C:" none is added, as that would
  // turn the drive's current folder into its root.
  if (!spec.empty() && spec.back() != '\\' && spec.back() != ':') spec += '\\';
  spec += "*.*";
  const LRESULT r = SendMessage(list, LB_DIR, DDL_READWRITE | DDL_READONLY | DDL_ARCHIVE | DDL_DIRECTORY,
                                reinterpret_cast<LPARAM>(spec.c_str()));
  // Emptied even when the listing failed, so the caller never keeps old names.
  names->clear();
  const LRESULT n = r == LB_ERR ? 0 : SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[260] = "";
    SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    if (text[0] == '[') continue;
    if (HasReader(Extension(text))) names->push_back(text);
  }
  DestroyWindow(list);
  // Fixes the order in which FGGRABFRAME steps through the folder.
  std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  return r != LB_ERR;
}

// Case does not matter, and any text other than these, an empty one included, counts as both.
long CapabilityOf(const std::string& board) {
  const std::string b = Lower(board);
  if (b == "colour" || b == "color") return FG_CAP_COLOUR;
  if (b == "mono") return FG_CAP_MONO;
  return FG_CAP_BOTH;
}

}  // namespace simgrab

using simgrab::g_board;

extern "C" DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength) {
  // The version is the one in the module's own version resource.
  WORD major = 0, minor = 0;
  char file[260];
  DWORD handle = 0;
  if (GetModuleFileName(GetModuleHandle(FG_MODULE_NAME), file, sizeof file) > 0) {
    // A size of 0 means no version resource; the vector is then empty, the calls below are skipped
    // and the version stays 0.00.
    std::vector<BYTE> info(GetFileVersionInfoSize(file, &handle));
    void* root = nullptr;
    UINT size = 0;
    if (!info.empty() && GetFileVersionInfo(file, handle, DWORD(info.size()), info.data()) &&
        VerQueryValue(info.data(), "\\", &root, &size) && size >= sizeof(VS_FIXEDFILEINFO)) {
      const DWORD ms = static_cast<const VS_FIXEDFILEINFO*>(root)->dwFileVersionMS;
      major = HIWORD(ms);
      minor = LOWORD(ms);
    }
  }
  char text[256];
  const int n = wsprintf(text, "Simulated frame grabber version %u.%02u", major, minor);
  // A destination below 0x10000 would name a window; there is none to take it.
  if (reinterpret_cast<uintptr_t>(lpszDestination) >= 0x10000) lstrcpy(lpszDestination, text);
  // The length of the text without its closing zero.
  if (lpwLength) *lpwLength = WORD(n);
  // The major number goes in the high word: version 1.05 gives 0x00010005.
  return MAKELONG(minor, major);
}

extern "C" short FGINIT(WORD, HWND) {
  simgrab::Trace("FGInit");
  const std::string section = simgrab::ProfileSection();
  char text[260] = "";
  GetProfileString(section.c_str(), "Frames", "", text, sizeof text);
  std::vector<std::string> files;
  // The folder is listed before g_board is touched, so a missing folder answers 1 and leaves the
  // earlier state as it was. With no "Frames" setting the board uses the test pattern.
  if (text[0] && !simgrab::ListFrameFiles(text, &files)) return 1;
  char board[32] = "";
  GetProfileString(section.c_str(), "Board", "Both", board, sizeof board);
  // Starts from a clean state, so the file position, the pattern count and any frame waiting are
  // dropped on every FGINIT.
  g_board = simgrab::Board{};
  g_board.ready = true;
  g_board.folder = text;
  g_board.files = std::move(files);
  g_board.capability = simgrab::CapabilityOf(board);
  // Mono is the starting mode just for a board that knows nothing else; the others start in
  // colour.
  g_board.mono = g_board.capability == FG_CAP_MONO;
  return 0;
}

extern "C" short FGSHUTDOWN(WORD, WORD) {
  simgrab::Trace("FGShutDown");
  // Frees the frame and clears ready, so grabs are refused until the next FGINIT.
  g_board = simgrab::Board{};
  return 0;
}

extern "C" short FGGETBOARDNAME(LPSTR lpszName) {
  simgrab::Trace("FGGetBoardName");
  if (!lpszName) return 1;
  // The fixed text and closing zero take 27 of the buffer's FG_BOARDNAME_BYTES, 34, which leaves
  // seven characters for the module name.
  wsprintf(lpszName, "Simulated frame grabber (%s)", static_cast<LPCSTR>(FG_MODULE_NAME));
  return 0;
}

extern "C" short FGCOLORMODE(WORD, WORD) {
  simgrab::Trace("FGColorMode");
  if (g_board.capability == FG_CAP_MONO) return 1;
  g_board.mono = false;
  return 0;
}

extern "C" short FGMONOMODE(WORD, WORD) {
  simgrab::Trace("FGMonoMode");
  if (g_board.capability == FG_CAP_COLOUR) return 1;
  g_board.mono = true;
  return 0;
}

extern "C" short FGGRABFRAME(WORD, LPVOID) {
  simgrab::Trace("FGGrabFrame");
  if (!g_board.ready) return 1;
  // Dropped before anything can fail, so that FGFRAMETODIB cannot hand out the previous picture
  // after a failed grab.
  g_board.haveFrame = false;
  if (g_board.folder.empty()) {
    g_board.frame = simgrab::TestPattern(g_board.grabs++);
    g_board.haveFrame = true;
    return 0;
  }
  if (g_board.files.empty()) return 1;
  const std::string name = g_board.files[g_board.next];
  // Moves on before the file is read, so a bad file cannot hold up the board. Three files go 0, 1,
  // 2, 0.
  g_board.next = (g_board.next + 1) % g_board.files.size();
  std::string path = g_board.folder;
  if (path.back() != '\\' && path.back() != ':') path += '\\';
  path += name;
  std::vector<uint8_t> bytes;
  // A file that does not read or decode leaves no frame; the next grab
  // moves on to the next file.
  g_board.haveFrame = simgrab::ReadWholeFile(path, &bytes) &&
                      simgrab::DecodeFrame(simgrab::Extension(name), bytes.data(), bytes.size(), &g_board.frame);
  // The answer is 0 even when the file gave no frame; the caller learns of that from FGFRAMETODIB,
  // which then answers 1.
  return 0;
}

extern "C" short FGFRAMETODIB(FGFRAME FAR* lpFrame) {
  simgrab::Trace("FGFrameToDib");
  if (!lpFrame || !g_board.haveFrame) return 1;
  HGLOBAL dib = simgrab::FrameToDib(g_board.frame, g_board.mono);
  // The frame is kept when there is no memory for the DIB, so the call can be repeated without a
  // new grab.
  if (!dib) return 1;
  // Each grab converts once; a second call answers 1 until the next grab.
  g_board.haveFrame = false;
  lpFrame->hDib = dib;
  return 0;
}

extern "C" short FGLIVE(WORD, WORD) {
  // There is no second monitor to show live video on.
  simgrab::Trace("FGLive");
  return 0;
}

extern "C" short FGWINLIVE(DWORD) {
  simgrab::Trace("FGWinLive");
  return FG_ASK_CONTINUOUS;
}

extern "C" short FGPUT(WORD, LPVOID) {
  simgrab::Trace("FGPut");
  return 0;
}

extern "C" short FGGET(WORD wItem, DWORD FAR* lpValue) {
  simgrab::Trace("FGGet");
  if (wItem != FG_ITEM_CAPABILITY || !lpValue) return 1;
  *lpValue = DWORD(g_board.capability);
  return 0;
}

// The Open and Save As dialogs over the DOS namespace: a folder, a file
// list filtered by wildcard patterns, the folder tree of the path, the
// drives, and the checks a chosen name passes before the dialog ends.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include "commdlg/hooked_dialog.h"

#include <w16/dos.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace w16::commdlg {
namespace {

// The lStructSize that 16-bit callers pass; StructSizeOk takes either this or
// sizeof(OPENFILENAME).
constexpr DWORD kOpenFileNameSize16 = 72;

struct Filter {
  std::string description;
  // May be empty, in which case SplitPatterns yields nothing and the file list stays empty.
  std::string patterns;  // ";"-separated wildcards
};

// Pairs of description and patterns, each NUL-terminated, up to the double
// NUL.
std::vector<Filter> ParseFilters(LPCSTR p) {
  // "Text\0*.txt\0\0" gives one filter, "Text" with "*.txt"; the loop then stops at the second
  // NUL. A null pointer gives no filters.
  std::vector<Filter> out;
  if (!p) return out;
  while (*p) {
    Filter f;
    f.description = p;
    p += f.description.size() + 1;
    f.patterns = p;
    p += f.patterns.size() + 1;
    out.push_back(std::move(f));
    // An empty pattern string is itself the closing double NUL, and p is already past it. Without
    // this break the next test of *p would read beyond the caller's text.
    if (out.back().patterns.empty()) break;
  }
  return out;
}

// Cuts at ";" and trims blanks: "*.txt; *.doc" gives "*.txt" and "*.doc". Empty pieces, as from
// ";;" or a trailing ";", are dropped.
std::vector<std::string> SplitPatterns(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(';', start);
    if (end == std::string::npos) end = s.size();
    std::string one = s.substr(start, end - start);
    // For a piece of blanks only, find_first_not_of gives npos and this erases the whole piece;
    // the next line then works on an empty string, where npos + 1 is 0.
    one.erase(0, one.find_first_not_of(' '));
    one.erase(one.find_last_not_of(' ') + 1);
    if (!one.empty()) out.push_back(one);
    start = end + 1;
  }
  return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Characters no DOS name holds.
bool ValidName(const std::string& s) {
  // Wildcards pass this test on purpose of the caller: Ok tells a pattern from a name afterwards.
  // The characters are read as unsigned, so accented letters above 0x7F do not count as control
  // characters.
  if (s.size() > dos::kMaxPath) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == '"' || c == '<' || c == '>' || c == '|') return false;
  return true;
}

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Index where the last component starts: 8 for "c:\docs\a.txt", 2 for "c:a.txt", 0 for "a.txt". A
// path ending in a separator gives its own length, meaning that it has no name part.
size_t NamePart(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? 0 : slash + 1;
}

// A folder exists when it can be listed at all; the number of entries does not matter.
bool FolderExists(const std::string& path) { return dos::ListDirectory(path, "*.*").has_value(); }

// What a full DOS path names: nothing, a file or a folder.
enum class Kind { None, File, Folder };
Kind KindOf(const std::string& full) {
  size_t n = NamePart(full);
  // No name part, as in "C:\": there is no entry to look up in a parent, so the folder itself is
  // tried.
  if (n == full.size()) return FolderExists(full) ? Kind::Folder : Kind::None;
  std::string folder = full.substr(0, n);
  // The name is used as the search pattern in its parent folder, and an entry counts only when its
  // whole name matches, ignoring case.
  auto entries = dos::ListDirectory(folder, full.substr(n));
  if (!entries) return Kind::None;
  for (const auto& e : *entries)
    if (lstrcmpi(e.name.c_str(), full.c_str() + n) == 0)
      return (e.attributes & dos::kAttrDirectory) ? Kind::Folder : Kind::File;
  return Kind::None;
}

// The folder list's glyphs, from the platform's resources: an open folder
// for the path down to the listed folder, a closed one for its subfolders,
// each indented by its level.
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 12;
constexpr int kIndent = 8;
constexpr int kGlyphGap = 3;

// Paints one row of lst2 from scratch: background, glyph, then the name. At level 2 the glyph
// starts 2 + 2 * 8 = 18 pixels from the row's left edge and the name at 18 + 16 + 3 = 37.
void DrawFolderItem(const DRAWITEMSTRUCT& d, HBITMAP glyph) {
  HDC dc = d.hDC;
  RECT row = d.rcItem;
  // A system colour index plus one stands for the brush of that colour, so there is no brush to
  // create or delete.
  FillRect(dc, &row, HBRUSH(WORD(COLOR_WINDOW + 1)));
  int level = int(d.itemData);
  // The item data is the level FillFolders stored; a value out of range is drawn at the root's
  // indent rather than far off the row.
  if (level < 0 || level > 64) level = 0;
  int x = row.left + 2 + level * kIndent;
  int height = row.bottom - row.top;
  if (glyph) {
    if (HDC mem = CreateCompatibleDC(dc)) {
      HGDIOBJ old = SelectObject(mem, glyph);
      BitBlt(dc, x, row.top + (height - kGlyphHeight) / 2, kGlyphWidth, kGlyphHeight, mem, 0, 0,
             SRCCOPY);
      // The glyph must be out of the memory DC before the DC goes, since the dialog keeps the
      // bitmap for the next row.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
  }
  char text[dos::kMaxPath + 1] = {};
  LRESULT n = SendMessage(d.hwndItem, LB_GETTEXTLEN, WPARAM(d.itemID), 0);
  // The length excludes the NUL, so a name of exactly kMaxPath characters still fits the buffer.
  // On LB_ERR or a longer name the text stays empty.
  if (n > 0 && n <= LRESULT(dos::kMaxPath))
    SendMessage(d.hwndItem, LB_GETTEXT, WPARAM(d.itemID), reinterpret_cast<LPARAM>(text));
  int len = int(std::strlen(text));
  SIZE extent{};
  GetTextExtentPoint(dc, text, len, &extent);
  int tx = x + kGlyphWidth + kGlyphGap;
  // Only the name is highlighted, in a box a pixel wider than its text.
  RECT box{tx - 1, row.top + (height - extent.cy) / 2 - 1, tx + extent.cx + 1,
           row.top + (height - extent.cy) / 2 + extent.cy + 1};
  // A font taller than the row would push the box into the neighbouring rows, so it is clipped.
  if (box.top < row.top) box.top = row.top;
  if (box.bottom > row.bottom) box.bottom = row.bottom;
  bool selected = (d.itemState & ODS_SELECTED) != 0;
  if (selected) FillRect(dc, &box, HBRUSH(WORD(COLOR_HIGHLIGHT + 1)));
  COLORREF oldText = SetTextColor(
      dc, GetSysColor(selected                          ? COLOR_HIGHLIGHTTEXT
                      : (d.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                       : COLOR_WINDOWTEXT));
  // Transparent, so that the text does not paint its own background over the highlight. The mode
  // and colour are put back below because the DC belongs to the list box.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  TextOut(dc, tx, row.top + (height - extent.cy) / 2, text, len);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
}

int DriveOf(const std::string& full) {
  // Drive number counted from 1: "C:\" gives 3. Setting bit 0x20 turns an upper-case letter into
  // lower case. 0 means that the path names no drive.
  return full.size() >= 2 && full[1] == ':' ? (full[0] | 0x20) - 'a' + 1 : 0;
}

// One run of the dialog. The order is construct, Run, then RestoreFolders, which must follow on
// every outcome because browsing changes the DOS current drive and folders. Init and Command move
// through folders with ChangeFolder and Refresh; Ok checks the typed name and writes the results
// into the caller's structure.
class FileDialog final : public HookedDialog {
 public:
  FileDialog(OPENFILENAME& ofn, bool save)
      : HookedDialog((ofn.Flags & OFN_ENABLEHOOK) ? ofn.lpfnHook : nullptr,
                     reinterpret_cast<LPARAM>(&ofn)),
        ofn_(ofn),
        save_(save),
        filters_(ParseFilters(ofn.lpstrFilter)),
        fileOk_(RegisterWindowMessage(FILEOKSTRING)),
        selChange_(RegisterWindowMessage(LBSELCHSTRING)) {
    // The same string gives the same message number each time it is registered, so this result
    // need not be kept; SendHelpToOwner asks for it again.
    RegisterWindowMessage(HELPMSGSTRING);
    RegisterWindowMessage(SHAREVISTRING);
    // Taken here, before Init can move to another drive.
    savedDrive_ = dos::CurrentDrive();
    // Owned by this object and deleted in the destructor. A glyph that fails to load is left out
    // when rows are drawn.
    openGlyph_ = LoadBitmap(HINSTANCE(), "CDLGFOLDEROPEN");
    closedGlyph_ = LoadBitmap(HINSTANCE(), "CDLGFOLDERCLOSED");
  }
  ~FileDialog() override {
    if (openGlyph_) DeleteObject(openGlyph_);
    if (closedGlyph_) DeleteObject(closedGlyph_);
  }
  // A copy would delete the same two bitmaps a second time.
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  bool chosen() const { return chosen_; }
  // Puts back the current folders the dialog changed, and with `keepFile`
  // makes the chosen file's folder current instead.
  void RestoreFolders(bool keepFile);

 protected:
  void Init() override;
  BOOL Command(WORD id, WORD code, HWND control) override;
  BOOL Other(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ChangeFolder(const std::string& full);
  bool ChangeDrive(int drive);
  void Refresh();
  void FillFiles();
  void FillFolders();
  void FillDrives();
  void Ok();

  // The caller's structure, which must outlive the dialog: Ok writes into it directly.
  OPENFILENAME& ofn_;
  bool save_;
  // In the order of cmb1's entries, so a selection index there is an index here.
  std::vector<Filter> filters_;
  UINT fileOk_, selChange_;
  std::string folder_;                    // the listed folder, a full DOS path
  // Comes from the chosen filter, or from a pattern typed into edt1.
  std::string patterns_;                  // what lst1 lists
  // Entry i belongs to list row i, so the two must be filled in the same order.
  std::vector<std::string> folderPaths_;  // lst2's entries as full paths
  size_t openFolders_ = 0;                // lst2's first entries: the path itself
  HBITMAP openGlyph_, closedGlyph_;
  int savedDrive_;
  // Holds just the drives the dialog has visited, each with the folder it had before the first
  // visit.
  std::map<int, std::string> savedDirs_;  // drive -> its current folder before
  // Set once the hook has accepted the file; empty after a cancel.
  std::string chosenFolder_;
  bool chosen_ = false;
};

void FileDialog::Init() {
  HWND dlg = hwnd();
  if (ofn_.lpstrTitle && *ofn_.lpstrTitle)
    SetWindowText(dlg, ofn_.lpstrTitle);
  else
    SetWindowText(dlg, save_ ? "Save As" : "Open");
  // The standard template serves both; a caller's own keeps its label.
  if (save_ && !(ofn_.Flags & OFN_ENABLETEMPLATE)) SetDlgItemText(dlg, stc2, "Save File as &Type:");
  if (ofn_.Flags & OFN_HIDEREADONLY)
    ShowWindow(GetDlgItem(dlg, chx1), SW_HIDE);
  else
    CheckDlgButton(dlg, chx1, (ofn_.Flags & OFN_READONLY) ? 1 : 0);
  if (!(ofn_.Flags & OFN_SHOWHELP)) {
    ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
    EnableWindow(GetDlgItem(dlg, pshHelp), FALSE);
  }
  // Keeps typed text within the kMaxPath characters that ValidName accepts.
  SendDlgItemMessage(dlg, edt1, EM_LIMITTEXT, dos::kMaxPath, 0);

  for (const Filter& f : filters_)
    SendDlgItemMessage(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
  // nFilterIndex counts from 1 and 0 means unset. With two filters, 2 selects index 1, while 3
  // gives index 2, which is out of range and falls back to the first.
  size_t index = ofn_.nFilterIndex ? ofn_.nFilterIndex - 1 : 0;
  if (index >= filters_.size()) index = 0;
  SendDlgItemMessage(dlg, cmb1, CB_SETCURSEL, index, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the patterns are set here and not through Command.
  patterns_ = filters_.empty() ? "*.*" : filters_[index].patterns;

  std::string file = ofn_.lpstrFile ? std::string(ofn_.lpstrFile) : std::string();
  std::string start;
  // The starting folder is lpstrInitialDir if given, else the folder part of lpstrFile, else the
  // current folder.
  if (ofn_.lpstrInitialDir && *ofn_.lpstrInitialDir)
    start = ofn_.lpstrInitialDir;
  else if (size_t n = NamePart(file); n > 0)
    start = file.substr(0, n);
  // Stays in force when the requested start cannot be resolved or does not exist; no message is
  // shown for that.
  std::string full = dos::CurrentDirectory().value_or("C:\\");
  if (!start.empty())
    if (auto f = dos::FullPath(start); f && FolderExists(*f)) full = *f;
  // Must come before Refresh, which lists folder_.
  ChangeFolder(full);
  std::string name = file.substr(NamePart(file));
  // With no name suggested the edit field shows the pattern, which Ok treats as a request to
  // filter and not as a file.
  SetDlgItemText(dlg, edt1, name.empty() ? patterns_.c_str() : name.c_str());
  Refresh();
}

// Makes a folder current in DOS and in folder_. The caller follows with Refresh, as the controls
// are not touched here.
void FileDialog::ChangeFolder(const std::string& full) {
  int drive = DriveOf(full);
  // DOS keeps a current folder for each drive. Only the first visit is recorded; a later one would
  // save a folder the dialog itself had set.
  if (drive && !savedDirs_.count(drive))
    if (auto cur = dos::CurrentDirectory(drive)) savedDirs_[drive] = *cur;
  // The drive goes first: changing the folder on a drive does not make that drive current, and
  // CurrentDirectory below asks about the current one.
  if (drive) dos::SetCurrentDrive(drive);
  dos::ChangeDirectory(full);
  // Read back from DOS, so that folder_ follows where DOS now is even if the change did not
  // succeed.
  folder_ = dos::CurrentDirectory().value_or(full);
}

bool FileDialog::ChangeDrive(int drive) {
  // Probed before anything changes, so a drive that cannot be read leaves the dialog where it was.
  // The number counts from 1: 3 shows as "c:".
  auto cur = dos::CurrentDirectory(drive);
  if (!cur || !FolderExists(*cur)) {
    Box(std::string(1, char('a' + drive - 1)) + ": is not accessible.");
    return false;
  }
  ChangeFolder(*cur);
  return true;
}

// Brings all controls in line with folder_ and patterns_; needed after each ChangeFolder.
void FileDialog::Refresh() {
  SetDlgItemText(hwnd(), stc1, Lower(folder_).c_str());
  FillFiles();
  FillFolders();
  FillDrives();
}

void FileDialog::FillFiles() {
  HWND list = GetDlgItem(hwnd(), lst1);
  // A caller's template may lack the list.
  if (!list) return;
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& p : SplitPatterns(patterns_)) {
    auto entries = dos::ListDirectory(folder_, p);
    if (!entries) continue;
    for (const auto& e : *entries) {
      // Folders have their own list, and hidden and system files are not offered.
      if (e.attributes & (dos::kAttrDirectory | dos::kAttrHidden | dos::kAttrSystem)) continue;
      std::string name = Lower(e.name);
      // A file can match several patterns: with "*.txt;a*.*" the file a.txt is found twice but
      // added once.
      if (SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                      reinterpret_cast<LPARAM>(name.c_str())) == LB_ERR)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  }
}

// The path's folders from the root down, each one level deeper, then the
// current folder's subfolders; the item data is the level.
void FileDialog::FillFolders() {
  HWND list = GetDlgItem(hwnd(), lst2);
  folderPaths_.clear();
  std::vector<std::pair<std::string, int>> items;
  std::string root = folder_.substr(0, 3);  // "C:\"
  items.push_back({Lower(root), 0});
  folderPaths_.push_back(root);
  std::string path = root;
  size_t pos = 3;
  int level = 1;
  while (pos < folder_.size()) {
    size_t end = folder_.find('\\', pos);
    if (end == std::string::npos) end = folder_.size();
    std::string part = folder_.substr(pos, end - pos);
    // The root already ends in a backslash, so one is added only from the second component on:
    // "C:\" + "DOCS", then "C:\DOCS" + "\" + "WORK".
    path += (path.back() == '\\' ? "" : "\\") + part;
    items.push_back({Lower(part), level++});
    folderPaths_.push_back(path);
    pos = end + 1;
  }
  // The last item so far is the listed folder itself; this is taken before the subfolders are
  // appended.
  int current = int(items.size()) - 1;
  openFolders_ = items.size();
  if (auto entries = dos::ListDirectory(folder_, "*.*")) {
    for (const auto& e : *entries) {
      // Hidden folders are left out; those marked only as system are shown.
      if (!(e.attributes & dos::kAttrDirectory) || (e.attributes & dos::kAttrHidden)) continue;
      items.push_back({Lower(e.name), level});
      folderPaths_.push_back(folder_ + (folder_.back() == '\\' ? "" : "\\") + e.name);
    }
  }
  if (!list) return;
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const auto& [name, lvl] : items) {
    LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // DrawFolderItem reads the level back from here for its indent.
    SendMessage(list, LB_SETITEMDATA, WPARAM(i), LPARAM(lvl));
  }
  SendMessage(list, LB_SETCURSEL, WPARAM(current), 0);
}

void FileDialog::FillDrives() {
  HWND combo = GetDlgItem(hwnd(), cmb2);
  if (!combo) return;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int current = dos::CurrentDrive();
  for (char letter : dos::DriveLetters()) {
    // Drive letter in lower case, a colon and the terminating NUL, as "c:".
    char text[4] = {char(letter | 0x20), ':', 0, 0};
    LRESULT i = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    int drive = (letter | 0x20) - 'a' + 1;
    // The item data carries the drive number counted from 1, so Command need not parse the text.
    SendMessage(combo, CB_SETITEMDATA, WPARAM(i), LPARAM(drive));
    // Compares with the DOS current drive, which ChangeFolder has set, so a refused change of
    // drive shows the old one again.
    if (drive == current) SendMessage(combo, CB_SETCURSEL, WPARAM(i), 0);
  }
}

BOOL FileDialog::Other(UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_MEASUREITEM) {
    // A caller's template may hold owner-drawn controls of its own: only
    // the folder list is measured here.
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!m || m->CtlID != lst2) return FALSE;
    // A fixed height, as this message can come before Init. It leaves the 12-pixel glyph 2 pixels
    // above and below.
    m->itemHeight = 16;
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!d || d->CtlID != lst2) return FALSE;
    // An item number of -1 means that the list is empty and there is no row to draw.
    if (d->itemID == UINT(-1)) return TRUE;
    // The first openFolders_ rows are the path itself and get the open folder.
    DrawFolderItem(*d, d->itemID < openFolders_ ? openGlyph_ : closedGlyph_);
    return TRUE;
  }
  return FALSE;
}

// TRUE for the controls handled here, even when the notification code is ignored; FALSE for ids
// that belong to a caller's template.
BOOL FileDialog::Command(WORD id, WORD code, HWND) {
  HWND dlg = hwnd();
  switch (id) {
    case IDOK:
      Ok();
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    case pshHelp:
      SendHelpToOwner(ofn_.hwndOwner, dlg, &ofn_);
      return TRUE;
    case lst1: {
      LRESULT i = SendDlgItemMessage(dlg, lst1, LB_GETCURSEL, 0, 0);
      if (code == LBN_SELCHANGE && i != LB_ERR) {
        char name[dos::kMaxPath + 1] = {};
        SendDlgItemMessage(dlg, lst1, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(name));
        SetDlgItemText(dlg, edt1, name);
        // Sent after edt1 has changed, so the hook sees the new name. The low word is the row and
        // the high word the kind of change.
        CallHook(selChange_, lst1, MAKELONG(WORD(i), CD_LBSELCHANGE));
      } else if (code == LBN_DBLCLK && i != LB_ERR) {
        // Ok reads edt1 and not the list, so a double click acts on the name that selecting the
        // row put there.
        Ok();
      }
      return TRUE;
    }
    case lst2:
      if (code == LBN_DBLCLK) {
        LRESULT i = SendDlgItemMessage(dlg, lst2, LB_GETCURSEL, 0, 0);
        if (i >= 0 && size_t(i) < folderPaths_.size()) {
          // The argument refers into folderPaths_, which Refresh clears, so the change of folder
          // has to be finished first.
          ChangeFolder(folderPaths_[size_t(i)]);
          Refresh();
        }
      }
      return TRUE;
    case cmb1:
      if (code == CBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0);
        if (i >= 0 && size_t(i) < filters_.size()) {
          patterns_ = filters_[size_t(i)].patterns;
          std::string typed = Trim(ItemText(dlg, edt1));
          // A file name already typed survives a change of filter; only an empty field or an old
          // pattern is replaced.
          if (typed.empty() || HasWildcard(typed)) SetDlgItemText(dlg, edt1, patterns_.c_str());
          FillFiles();
        }
      }
      return TRUE;
    case cmb2:
      if (code == CBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessage(dlg, cmb2, CB_GETCURSEL, 0, 0);
        int drive = int(SendDlgItemMessage(dlg, cmb2, CB_GETITEMDATA, WPARAM(i), 0));
        if (i >= 0 && drive > 0) ChangeDrive(drive);
        // Runs even when the drive was refused, to set the combo box back to the drive still in
        // use.
        Refresh();
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Takes the text of edt1 through its possible meanings in order: pattern, folder, then file. A
// pattern or folder only updates the lists. A failed check shows a message and leaves the dialog
// open, except for a buffer that is too small, which ends it.
void FileDialog::Ok() {
  HWND dlg = hwnd();
  std::string typed = Trim(ItemText(dlg, edt1));
  if (typed.empty()) return;
  if (!ValidName(typed)) {
    Box(typed + "\nThis filename is not valid.");
    return;
  }
  // A drive that does not exist.
  if (typed.size() >= 2 && typed[1] == ':') {
    int drive = (typed[0] | 0x20) - 'a' + 1;
    auto letters = dos::DriveLetters();
    bool exists = std::any_of(letters.begin(), letters.end(),
                              [&](char l) { return (l | 0x20) - 'a' + 1 == drive; });
    // A character that is no letter falls out of range: "1:" gives 49 - 97 + 1 = -47.
    if (!exists || drive < 1 || drive > 26) {
      Box(std::string(1, char(typed[0] | 0x20)) + ": is not accessible.");
      return;
    }
  }
  // "docs\*.txt" splits into the folder "docs\" and the name "*.txt". Only the name may hold
  // wildcards.
  std::string namePart = typed.substr(NamePart(typed));
  std::string folderPart = typed.substr(0, NamePart(typed));
  if (HasWildcard(folderPart)) {
    Box(typed + "\nThis filename is not valid.");
    return;
  }
  // A pattern filters the list, in its folder when it names one.
  if (HasWildcard(namePart)) {
    if (!folderPart.empty()) {
      auto f = dos::FullPath(folderPart);
      if (!f || !FolderExists(*f)) {
        Box(typed + "\nPath does not exist.\nPlease verify the correct path was given.");
        return;
      }
      ChangeFolder(*f);
    }
    // Replaces the filter's patterns until another filter is picked; the selection in cmb1 stays
    // as it is.
    patterns_ = namePart;
    SetDlgItemText(dlg, edt1, namePart.c_str());
    Refresh();
    return;
  }
  auto full = dos::FullPath(typed);
  if (!full) {
    Box(typed + "\nThis filename is not valid.");
    return;
  }
  // Naming a folder opens it. Text ending in a separator or in "c:" can only mean a folder, so it
  // must not go on to the file checks when the folder is missing.
  if (KindOf(*full) == Kind::Folder || namePart.empty()) {
    if (!FolderExists(*full)) {
      Box(typed + "\nPath does not exist.\nPlease verify the correct path was given.");
      return;
    }
    ChangeFolder(*full);
    // Puts the pattern back in place of the folder name, so the next OK does not look for that
    // name inside the new folder.
    SetDlgItemText(dlg, edt1, patterns_.c_str());
    Refresh();
    return;
  }
  std::string path = *full;
  size_t nameAt = NamePart(path);
  std::string folder = path.substr(0, nameAt);
  if (!FolderExists(folder)) {
    // Without this flag a missing folder is let through, and the caller deals with the path.
    if (ofn_.Flags & OFN_PATHMUSTEXIST) {
      Box(typed + "\nPath does not exist.\nPlease verify the correct path was given.");
      return;
    }
  }
  std::string name = path.substr(nameAt);
  // "NAME." asks for no extension: the typed text decides, not the full path.
  if (namePart.find('.') == std::string::npos && ofn_.lpstrDefExt && *ofn_.lpstrDefExt) {
    path += '.';
    // At most three characters, the length of a DOS extension: "html" adds "htm".
    path.append(ofn_.lpstrDefExt, strnlen(ofn_.lpstrDefExt, 3));
    name = path.substr(nameAt);
  }
  path = Lower(path);
  name = Lower(name);
  // Looked up again because the added extension can name another file: "readme" may be missing
  // while "readme.txt" exists.
  Kind kind = KindOf(path);
  if (kind != Kind::File && (ofn_.Flags & OFN_FILEMUSTEXIST)) {
    Box(name + "\nFile not found.\nPlease verify the correct filename was given.");
    return;
  }
  // Any answer but Yes returns to the dialog with the typed name still in place.
  if (kind == Kind::File && (ofn_.Flags & OFN_OVERWRITEPROMPT)) {
    if (Box(path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) !=
        IDYES)
      return;
  }

  // The caller's buffers.
  if (path.size() + 1 > ofn_.nMaxFile) {
    if (ofn_.nMaxFile >= 2) {
      // The required size goes into the buffer's first two bytes, low byte first: a 13-character
      // path needs 14 and gives the bytes 14 and 0.
      WORD need = WORD(path.size() + 1);
      ofn_.lpstrFile[0] = char(need & 0xFF);
      ofn_.lpstrFile[1] = char(need >> 8);
    }
    SetExtendedError(FNERR_BUFFERTOOSMALL);
    // Ends as a cancel with chosen_ still false, so the call returns FALSE and the extended error
    // tells the reason.
    EndDialog(dlg, IDCANCEL);
    return;
  }
  std::memcpy(ofn_.lpstrFile, path.c_str(), path.size() + 1);
  ofn_.nFileOffset = UINT(nameAt);
  size_t dot = name.find('.');
  // Offset of the character after the dot. For "c:\docs\a.txt" the name starts at 8 and its dot is
  // at 1, so this is 10. Without a dot it is the offset of the closing NUL.
  ofn_.nFileExtension = UINT(dot == std::string::npos ? path.size() : nameAt + dot + 1);
  if (ofn_.lpstrFileTitle && ofn_.nMaxFileTitle > 0) {
    // Cut to fit with its NUL: a size of 5 turns "a.txt" into "a.tx".
    size_t n = std::min<size_t>(name.size(), ofn_.nMaxFileTitle - 1);
    std::memcpy(ofn_.lpstrFileTitle, name.data(), n);
    ofn_.lpstrFileTitle[n] = '\0';
  }
  LRESULT type = SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0);
  // Back to counting from 1, as in Init.
  if (type >= 0) ofn_.nFilterIndex = DWORD(type + 1);
  if (!(ofn_.Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(dlg, chx1))
      ofn_.Flags |= OFN_READONLY;
    else
      ofn_.Flags &= ~DWORD(OFN_READONLY);
  }
  // The hook has the last word: non-zero keeps the dialog open.
  if (CallHook(fileOk_, 0, reinterpret_cast<LPARAM>(&ofn_))) return;
  chosenFolder_ = folder;
  chosen_ = true;
  EndDialog(dlg, IDOK);
}

// Visits each drive saved by ChangeFolder, sets its old folder and returns to the drive current
// before that step.
void FileDialog::RestoreFolders(bool keepFile) {
  for (const auto& [drive, dir] : savedDirs_) {
    int here = dos::CurrentDrive();
    dos::SetCurrentDrive(drive);
    dos::ChangeDirectory(dir);
    dos::SetCurrentDrive(here);
  }
  dos::SetCurrentDrive(savedDrive_);
  // Done last, so that only the chosen file's drive ends with a new folder and all other visited
  // drives keep their old ones.
  if (keepFile && !chosenFolder_.empty()) {
    if (int drive = DriveOf(chosenFolder_)) dos::SetCurrentDrive(drive);
    dos::ChangeDirectory(chosenFolder_);
  }
}

// Checks the structure, runs the dialog and turns its outcome into the return value. A plain
// cancel returns FALSE with the extended error left at 0, which is how a caller tells it from a
// failure.
BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
  SetExtendedError(0);
  if (!ofn) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!StructSizeOk(ofn->lStructSize, kOpenFileNameSize16, sizeof(OPENFILENAME))) {
    SetExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
    SetExtendedError(CDERR_NOHOOK);
    return FALSE;
  }
  // Ok writes the path here, so a buffer is required before the dialog is shown.
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // The dialog's state block, taken from the caller's global heap first:
  // memory that runs short shows as an allocation failure, not as a
  // template that could not be loaded.
  HGLOBAL work = GlobalAlloc(GMEM_MOVEABLE, sizeof(OPENFILENAME) + dos::kMaxPath + 1);
  if (!work) {
    SetExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  if (!GlobalLock(work)) {
    GlobalFree(work);
    SetExtendedError(CDERR_MEMLOCKFAILURE);
    return FALSE;
  }
  bool custom = (ofn->Flags & OFN_ENABLETEMPLATE) != 0;
  auto tmpl = LoadTemplate(custom, ofn->hInstance, ofn->lpTemplateName, FILEOPENORD);
  // LoadTemplate has already set the extended error; only the block has to be given back.
  if (!tmpl) {
    GlobalUnlock(work);
    GlobalFree(work);
    return FALSE;
  }
  FileDialog dialog(*ofn, save);
  int r = dialog.Run(custom ? ofn->hInstance : HINSTANCE(), *tmpl, ofn->hwndOwner);
  GlobalUnlock(work);
  GlobalFree(work);
  // The chosen file's folder stays current only after OK and without OFN_NOCHANGEDIR. A cancelled
  // or failed run restores everything.
  bool keep = dialog.chosen() && !(ofn->Flags & OFN_NOCHANGEDIR);
  dialog.RestoreFolders(keep);
  if (r == -1) {
    SetExtendedError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  return dialog.chosen() ? TRUE : FALSE;
}

}  // namespace
}  // namespace w16::commdlg

extern "C" {

BOOL GetOpenFileName(OPENFILENAME* lpofn) {
  return w16::commdlg::Guarded([&] { return w16::commdlg::RunFileDialog(lpofn, false); });
}

BOOL GetSaveFileName(OPENFILENAME* lpofn) {
  return w16::commdlg::Guarded([&] { return w16::commdlg::RunFileDialog(lpofn, true); });
}

}  // extern "C"

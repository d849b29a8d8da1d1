// The "FSIMPASC" dialog: the format schemes of the profile file, the
// analysis that proposes a format, the field format and the portion, and a
// view of the file's first lines.
#include <dwfilter.h>
#include <qzsupport.h>

#include <algorithm>
#include <vector>

#include "intexa_internal.h"
#include "resource.h"

namespace intexa {
namespace {

// Lets the user settle how an ASCII file is to be split into fields. InitDialog fills the controls
// and analyses the file; from then on the controls themselves hold the state, and the helpers read
// and set them by id. Picking a scheme restores its format from the profile file, or runs a new
// analysis when none is stored. Choose copies the controls into CurrentJob(), where the result of
// RunDialog is left. The portion fields have to be filled before an analysis or a view, since both
// read them.
constexpr char kScheme[] = "Import ASCII Format Scheme";
constexpr char kMain[] = "Import ASCII";

std::string NoScheme() { return Text(IDS_NOSCHEME); }
// Each scheme keeps its settings in a section of its own: one called "Bank" is stored under
// "Import ASCII Bank".
std::string SchemeSection(const std::string& name) { return std::string(kMain) + " " + name; }

// Text beyond 299 characters is cut off, and an empty control gives an empty string.
std::string ItemText(HWND dlg, int id) {
  char text[300] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// A scheme name that is one: not empty, not the analysis entry, and
// nothing a profile file would read as a section, a key end or a comment.
bool IsRealScheme(const std::string& name) {
  if (name.empty() || name == NoScheme() || name[0] == ';') return false;
  // Unsigned, so that accented letters above 127 do not turn negative and fail the test for
  // control characters.
  for (unsigned char c : name)
    if (c < 32 || c == '[' || c == ']' || c == '=') return false;
  return true;
}

void UpdateButtons(HWND dlg) {
  const bool real = IsRealScheme(ItemText(dlg, IDC_SCHEME));
  EnableWindow(GetDlgItem(dlg, IDC_ADD), real);
  EnableWindow(GetDlgItem(dlg, IDC_REMOVE), real);
}

void CheckFormat(HWND dlg, Format f) {
  // The radio button is found by adding the format's value to IDC_FIXED, so the four ids must stay
  // consecutive and in the order of Format. CheckedFormat and Command do the reverse sum.
  CheckRadioButton(dlg, IDC_FIXED, IDC_DELIMITED, IDC_FIXED + int(f));
  EnableWindow(GetDlgItem(dlg, IDC_DELIMITERS), f == Format::Delimiter);
  EnableWindow(GetDlgItem(dlg, IDC_MODEL), f == Format::Fixed);
}

Format CheckedFormat(HWND dlg) {
  for (int id = IDC_FIXED; id <= IDC_DELIMITED; ++id)
    if (IsDlgButtonChecked(dlg, id)) return Format(id - IDC_FIXED);
  // With no button checked, the answer is the same format InitDialog starts with.
  return Format::WhiteSpaced;
}

// The portion the fields say; a last of 0 reads to the end.
Portion FieldsPortion(HWND dlg) {
  BOOL t;
  Portion p;
  // At least 1, because callers subtract 1 from the first row and an unsigned 0 would wrap round.
  p.firstRow = DWORD(std::max(1, GetRowColDlgItemInt(dlg, IDC_FIRSTROW, &t, FALSE)));
  p.lastRow = DWORD(GetRowColDlgItemInt(dlg, IDC_LASTROW, &t, FALSE));
  p.firstColumn = DWORD(std::max(1, GetRowColDlgItemInt(dlg, IDC_FIRSTCOLUMN, &t, FALSE)));
  p.lastColumn = DWORD(GetRowColDlgItemInt(dlg, IDC_LASTCOLUMN, &t, FALSE));
  // InitDialog shows "no end" as 65535 rows and 32767 columns; both are turned back into the 0
  // that Portion uses for it.
  if (p.lastRow >= 65535) p.lastRow = 0;
  if (p.lastColumn >= 32767) p.lastColumn = 0;
  return p;
}

void CreateFileContentsView(HWND dlg) {
  SendDlgItemMessage(dlg, IDC_VIEW, LB_RESETCONTENT, 0, 0);
  FileSource in(CurrentJob().file.c_str());
  if (!in.ok()) return;
  const Portion p = FieldsPortion(dlg);
  SkipLines(in, p.firstRow - 1);
  // At most 50 lines are shown. Rows 10 to 12 give 12 - 10 + 1 = 3; the inner min keeps the
  // subtraction from wrapping when the last row lies before the first, which then gives 1.
  const DWORD rows = p.lastRow ? std::min<DWORD>(p.lastRow - std::min(p.lastRow, p.firstRow) + 1, 50) : 50;
  char line[kMaxViewLine + 1];
  for (DWORD i = 0; i < rows && ReadLine(in, line, sizeof line); ++i)
    SendDlgItemMessage(dlg, IDC_VIEW, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

// Selects the entry equal to the text, adding it first when the list lacks it. An empty text
// selects the first entry.
void SelectDelimiter(HWND dlg, const std::string& text) {
  HWND list = GetDlgItem(dlg, IDC_DELIMITERS);
  LRESULT at = text.empty() ? CB_ERR
                            : SendMessage(list, CB_FINDSTRINGEXACT, WPARAM(-1),
                                          reinterpret_cast<LPARAM>(text.c_str()));
  if (at == CB_ERR && !text.empty())
    at = SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessage(list, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
}

// Runs the analysis; false when it failed or was cancelled.
bool AnalyzeRequestedASCIIFile(HWND dlg) {
  Job& j = CurrentJob();
  FileSource in(j.file.c_str());
  if (!in.ok()) {
    Signal(dlg, 0x8802, j.file);
    return false;
  }
  const Portion p = FieldsPortion(dlg);
  Analysis a;
  WORD e;
  {
    // The inner block ends the box's life before any of the signals below is raised.
    ProgressBox box(dlg, "Analyzing");
    box.SetText("Reading Row %d");
    e = AnalyzeASCIIFile(in, p.firstRow, p.lastRow, &a, &ProgressBox::Callback, &box);
  }
  // Cancelling is the user's own choice, so it raises no signal; the controls stay as they were.
  if (e == kCancelled) return false;
  if (e) {
    Signal(dlg, 0x8886);
    return false;
  }
  if (AnalyzeBuffer(&a)) {
    Signal(dlg, 0x8882, j.file);
    return false;
  }
  // Undecided is also what remains if ASCIIVerdict rejects its parameters, so its return value
  // need not be looked at.
  Verdict v = Verdict::Undecided;
  ASCIIVerdict(a.fields, a.width, a.sampled, a.commas, a.spaces, a.others, &v);
  // The model is filled in whatever the verdict, so it is at hand if the user switches to the
  // fixed format.
  SetDlgItemText(dlg, IDC_MODEL, a.model.c_str());
  switch (v) {
    case Verdict::Comma:
      CheckFormat(dlg, Format::Delimiter);
      SelectDelimiter(dlg, ",");
      break;
    case Verdict::Delimiter:
      // Tab has a radio button of its own; any other candidate goes through the delimiter list.
      if (a.delimiter == '\t') {
        CheckFormat(dlg, Format::Tab);
      } else {
        CheckFormat(dlg, Format::Delimiter);
        SelectDelimiter(dlg, std::string(1, a.delimiter));
      }
      break;
    case Verdict::Fixed:
      CheckFormat(dlg, Format::Fixed);
      break;
    case Verdict::WhiteSpaced:
      CheckFormat(dlg, Format::WhiteSpaced);
      break;
    case Verdict::Undecided:
      Signal(dlg, 0x8815, j.file);
      CheckFormat(dlg, Format::WhiteSpaced);
      break;
  }
  CreateFileContentsView(dlg);
  return true;
}

// Asking with a null key yields the section's key names one after another, each ending in a zero
// byte, with an empty name closing the list. The loop steps over each name and its zero.
std::vector<std::string> Keys(const char* section) {
  std::vector<char> buffer(4096);
  QZGetProfileString(section, nullptr, "", buffer.data(), int(buffer.size()));
  std::vector<std::string> keys;
  for (const char* k = buffer.data(); *k; k += lstrlen(k) + 1) keys.push_back(k);
  return keys;
}

void LoadImportASCIIProfile(HWND dlg) {
  char delimiters[64] = "";
  QZGetProfileString(kMain, "Delimiter", ",", delimiters, sizeof delimiters);
  HWND list = GetDlgItem(dlg, IDC_DELIMITERS);
  // The value is a plain run of characters, each one an entry: ",;" gives a comma and a semicolon.
  // AddFormatScheme writes the list back in the same joined form.
  for (const char* c = delimiters; *c; ++c) {
    const char one[2] = {*c, 0};
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(one));
  }
  SendMessage(list, CB_SETCURSEL, 0, 0);
  std::vector<std::string> schemes = Keys(kScheme);
  // The "no scheme" entry must exist, because it is the one selected at the end of this function.
  if (schemes.empty()) {
    QZWriteProfileString(kScheme, NoScheme().c_str(), "");
    schemes.push_back(NoScheme());
  }
  for (const std::string& s : schemes)
    SendDlgItemMessage(dlg, IDC_SCHEME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  SendDlgItemMessage(dlg, IDC_SCHEME, CB_SELECTSTRING, WPARAM(-1),
                     reinterpret_cast<LPARAM>(NoScheme().c_str()));
}

// The profile file's first-time content, when there is none yet.
void CreateImportASCIIProfile() {
  char path[260] = "";
  QZGetProfileFile(path, sizeof path);
  OFSTRUCT of{};
  // OF_EXIST merely tests for the file. An existing profile is left alone, or its delimiters and
  // current scheme would be reset.
  if (*path && OpenFile(path, &of, OF_EXIST) != HFILE_ERROR) return;
  QZWriteProfileString(kMain, "Delimiter", "");
  QZWriteProfileString(kMain, "Format Scheme", NoScheme().c_str());
  QZWriteProfileString(kScheme, NoScheme().c_str(), " ");
  QZWriteProfileInt(SchemeSection(NoScheme()).c_str(), "Field Format", 1, FALSE);
}

// Stores the dialog's present format under the typed name, replacing the values of a scheme that
// already has it. The portion is not stored.
void AddFormatScheme(HWND dlg) {
  const std::string name = ItemText(dlg, IDC_SCHEME);
  if (!IsRealScheme(name)) return;
  // Comes first, so that the defaults it may lay down are then replaced by the values written
  // here.
  CreateImportASCIIProfile();
  std::string all;
  HWND list = GetDlgItem(dlg, IDC_DELIMITERS);
  const int n = int(SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // Large enough because the entries added in this code are single characters or texts that
    // SelectScheme has cut to 9.
    char item[16] = "";
    SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    all += item;
  }
  QZWriteProfileString(kMain, "Delimiter", all.c_str());
  if (SendDlgItemMessage(dlg, IDC_SCHEME, CB_FINDSTRINGEXACT, WPARAM(-1),
                         reinterpret_cast<LPARAM>(name.c_str())) == CB_ERR)
    SendDlgItemMessage(dlg, IDC_SCHEME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  QZWriteProfileString(kMain, "Format Scheme", name.c_str());
  QZWriteProfileString(kScheme, name.c_str(), " ");
  const Format f = CheckedFormat(dlg);
  const std::string section = SchemeSection(name);
  QZWriteProfileInt(section.c_str(), "Field Format", short(f), FALSE);
  if (f == Format::Fixed) {
    // SelectScheme strips these quotes again if the reader has left them on. At 255 marks, two
    // quotes and the closing zero, the value fits its buffer of 300.
    std::string model = ItemText(dlg, IDC_MODEL).substr(0, kMaxWidth);
    QZWriteProfileString(section.c_str(), "Field Model", ("\"" + model + "\"").c_str());
  } else if (f == Format::Delimiter) {
    QZWriteProfileString(section.c_str(), "Delimiter", ItemText(dlg, IDC_DELIMITERS).substr(0, 9).c_str());
  }
}

void RemoveFormatScheme(HWND dlg) {
  const std::string name = ItemText(dlg, IDC_SCHEME);
  if (!IsRealScheme(name)) return;
  const LRESULT at = SendDlgItemMessage(dlg, IDC_SCHEME, CB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(name.c_str()));
  // A name that was typed but is not in the list has nothing to remove, and the profile stays
  // untouched.
  if (at == CB_ERR) return;
  SendDlgItemMessage(dlg, IDC_SCHEME, CB_DELETESTRING, WPARAM(at), 0);
  // Selecting by message sends no CBN_SELCHANGE, so no scheme is loaded here and the buttons have
  // to be updated by hand.
  SendDlgItemMessage(dlg, IDC_SCHEME, CB_SETCURSEL, 0, 0);
  UpdateButtons(dlg);
  // Both places must go: the scheme's own section, and its key in the list section from which Keys
  // fills the combo box next time.
  QZWriteProfileString(SchemeSection(name).c_str(), nullptr, nullptr);
  QZWriteProfileString(kScheme, name.c_str(), nullptr);
}

void SelectScheme(HWND dlg) {
  // While CBN_SELCHANGE is handled, the edit part may still show the previous name, so the name is
  // taken from the list entry.
  const LRESULT at = SendDlgItemMessage(dlg, IDC_SCHEME, CB_GETCURSEL, 0, 0);
  char name[300] = "";
  if (at != CB_ERR) SendDlgItemMessage(dlg, IDC_SCHEME, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(name));
  const std::string section = SchemeSection(name);
  const int format = QZGetProfileInt(section.c_str(), "Field Format", -1);
  // A missing format reads as -1 and, like any other value outside 0 to 3, leads to an analysis.
  // That refreshes the view itself when it succeeds, which is why the other branch has its own
  // call.
  if (format < 0 || format > 3) {
    AnalyzeRequestedASCIIFile(dlg);
  } else {
    CheckFormat(dlg, Format(format));
    if (format == int(Format::Fixed)) {
      char model[300] = "";
      QZGetProfileString(section.c_str(), "Field Model", "\"\"", model, sizeof model);
      std::string m = model;
      // The profile reader may have taken the quotes already.
      if (m.size() >= 2 && m.front() == '"' && m.back() == '"') m = m.substr(1, m.size() - 2);
      SetDlgItemText(dlg, IDC_MODEL, m.substr(0, kMaxWidth).c_str());
    } else if (format == int(Format::Delimiter)) {
      char delimiter[64] = "";
      QZGetProfileString(section.c_str(), "Delimiter", "", delimiter, sizeof delimiter);
      SelectDelimiter(dlg, std::string(delimiter).substr(0, 9));
    }
    CreateFileContentsView(dlg);
  }
  UpdateButtons(dlg);
}

BOOL InitDialog(HWND dlg) {
  Job& j = CurrentJob();
  OFSTRUCT of{};
  if (OpenFile(j.file.c_str(), &of, OF_EXIST) == HFILE_ERROR) {
    Signal(dlg, 0x8802, j.file);
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  QZSetWindowCaption(dlg, j.file.c_str(), 0x6000);
  HFONT fixed = HFONT(GetStockObject(SYSTEM_FIXED_FONT));
  SendDlgItemMessage(dlg, IDC_MODEL, WM_SETFONT, WPARAM(WORD(fixed)), 0);
  SendDlgItemMessage(dlg, IDC_VIEW, WM_SETFONT, WPARAM(WORD(fixed)), 0);
  SendDlgItemMessage(dlg, IDC_MODEL, EM_LIMITTEXT, kMaxWidth, 0);
  LoadImportASCIIProfile(dlg);
  // These must be set before the analysis, which reads them through FieldsPortion. Together they
  // stand for the whole file.
  SetRowColDlgItemInt(dlg, IDC_FIRSTROW, 1, FALSE);
  SetRowColDlgItemInt(dlg, IDC_LASTROW, 65535, FALSE);
  SetRowColDlgItemInt(dlg, IDC_FIRSTCOLUMN, 1, FALSE);
  SetRowColDlgItemInt(dlg, IDC_LASTCOLUMN, 32767, FALSE);
  // Gives the buttons a definite state in case the analysis ends before it reaches a verdict.
  CheckFormat(dlg, Format::WhiteSpaced);
  // Opening, a failed analysis leaves the dialog open.
  AnalyzeRequestedASCIIFile(dlg);
  DWSetLocationText(dlg, IDC_LOCATION, j.worksheet, j.column, j.row, IDS_INSERTAT,
                    IDS_OVERWRITEAT);
  EnableWindow(GetDlgItem(dlg, IDC_ADD), FALSE);
  EnableWindow(GetDlgItem(dlg, IDC_REMOVE), FALSE);
  // Posted rather than sent, so that IDOK is handled after initialisation is over; Choose then
  // accepts what the analysis proposed.
  if (j.flags & DWF_NOINTERACTION) PostMessage(dlg, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// Model and delimiters are both copied whatever the format, so j.format has to be consulted to
// know which applies.
void Choose(HWND dlg) {
  Job& j = CurrentJob();
  j.format = CheckedFormat(dlg);
  j.model = ItemText(dlg, IDC_MODEL);
  j.delimiters = ItemText(dlg, IDC_DELIMITERS);
  j.portion = FieldsPortion(dlg);
  EndDialog(dlg, IDOK);
}

BOOL Command(HWND dlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      Choose(dlg);
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    case IDC_ADD:
      AddFormatScheme(dlg);
      return TRUE;
    case IDC_REMOVE:
      RemoveFormatScheme(dlg);
      return TRUE;
    case IDC_ANALYZE:
      // From the button, a failed or cancelled analysis ends the dialog.
      if (!AnalyzeRequestedASCIIFile(dlg)) EndDialog(dlg, IDCANCEL);
      return TRUE;
    case IDC_FIXED:
    case IDC_WHITE:
    case IDC_TAB:
    case IDC_DELIMITED:
      // The inverse of the sum in CheckFormat, which also enables the control that belongs to the
      // format.
      if (code == BN_CLICKED) CheckFormat(dlg, Format(id - IDC_FIXED));
      return TRUE;
    case IDC_SCHEME:
      if (code == CBN_SELCHANGE) SelectScheme(dlg);
      if (code == CBN_EDITCHANGE) UpdateButtons(dlg);
      return TRUE;
    case IDC_DELIMITERS:
      // Touching the delimiter list implies the delimited format, so its button is checked without
      // a separate click.
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) CheckFormat(dlg, Format::Delimiter);
      if (code == CBN_KILLFOCUS) {
        const std::string typed = ItemText(dlg, IDC_DELIMITERS);
        // On leaving the control, typed text that matches no entry is cut to its first character:
        // "ab" becomes "a", which is then selected or added. A longer entry already in the list is
        // kept whole.
        if (!typed.empty() &&
            SendDlgItemMessage(dlg, IDC_DELIMITERS, CB_FINDSTRINGEXACT, WPARAM(-1),
                               reinterpret_cast<LPARAM>(typed.c_str())) == CB_ERR)
          SelectDelimiter(dlg, typed.substr(0, 1));
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int RunDialog() {
  Job& j = CurrentJob();
  return QZDialogBox(Instance(), "FSIMPASC", j.owner, DLGPROC(&FSIMPORTASCIIDLGPROC),
                     LPARAM(WORD(j.worksheet)), j.helpTopic);
}

}  // namespace intexa

extern "C" BOOL CALLBACK FSIMPORTASCIIDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace intexa;
  switch (msg) {
    case WM_INITDIALOG:
      return InitDialog(dlg);
    case WM_VSCROLL:
      return DWPortionSpin(dlg, wParam, lParam);
    case WM_COMMAND:
      // The 16-bit message layout: the control id is in wParam and the notification code in the
      // high word of lParam.
      return Command(dlg, WORD(wParam), HIWORD(lParam));
    default:
      return FALSE;
  }
}

// The transform editor: the text and its file, the trig units, the trace
// switches and the run, with the state kept in the context between
// openings.
#include "editor.h"

#include "../resource.h"
#include "xfm.h"

#include <cstring>
#include <string>
#include <vector>

namespace formiq {

namespace {

// Set by the first editor opened and shared by all later ones. EDITPROC hands every message on to
// it.
WNDPROC g_editProc = nullptr;  // the edit control's own procedure

// Holds at most 255 characters of the string; the buffer starts empty in case nothing is loaded.
std::string Text(UINT id) {
  char text[256] = "";
  LoadText(id, text, sizeof text);
  return text;
}

// The extra byte is for the terminator, so an empty window still has a valid buffer. Windows may
// report a length larger than the real one, hence the trim to the first null.
std::string WindowText(HWND window) {
  int length = GetWindowTextLength(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The name the questions and the caption show.
std::string ShownName(const EVContext& c) {
  return c.fileName[0] ? std::string(c.fileName) : Text(IDS_UNTITLED);
}

// Selects the dialog's own context for the message being handled, since another may have been
// selected meanwhile. Without the property the id is 0, which no context answers to, and the
// result is null.
EVContext* Select(HWND dialog) {
  WORD id = static_cast<WORD>(GetProp(dialog, "hAppInst"));
  if (EVSETTFCONTEXT(HWND(), id) != 0) return nullptr;
  return Current();
}

void SetCaption(HWND dialog, const EVContext& c) {
  std::string caption = "Math Transform - ";
  if (c.fileName[0]) {
    // The support routine drops the drive and directory of the name.
    SetWindowText(dialog, caption.c_str());
    QZSetWindowCaption(dialog, c.fileName, QZCAPTION_NODRIVE | QZCAPTION_NODIR);
  } else {
    SetWindowText(dialog, (caption + Text(IDS_UNTITLED)).c_str());
  }
}

// The three button ids must be consecutive, with degrees first and grads last. Units other than
// radians or grads show as degrees.
void CheckUnits(HWND dialog, WORD units) {
  int id = units == EVTRIG_RADIANS ? IDC_RADIANS : units == EVTRIG_GRADS ? IDC_GRAD : IDC_DEGREES;
  CheckRadioButton(dialog, IDC_DEGREES, IDC_GRAD, id);
}

void EnableRevert(HWND dialog, bool on) { EnableWindow(GetDlgItem(dialog, IDC_REVERT), on); }

// Keeps the edit text in the context, with the modified flag and units
// that Revert goes back to.
void SaveEditText(HWND dialog, EVContext& c) {
  // Reads the edit control, so c.editWindow must still be set when this is called.
  std::string text = WindowText(c.editWindow);
  HLOCAL block = c.savedText ? LocalReAlloc(c.savedText, text.size() + 5, LMEM_MOVEABLE | LMEM_ZEROINIT)
                             : LocalAlloc(LHND, text.size() + 5);
  // A failed reallocation leaves the old block valid, so the context keeps its previous text and
  // flags.
  if (!block) {
    EVFLAGERROR(EVCAT_GENERAL, EVERR_NOMEMORY, Text(IDS_SAVINGTEXT).c_str());
    EVSHOWERROR();
    return;
  }
  c.savedText = block;
  if (LPSTR p = static_cast<LPSTR>(LocalLock(block))) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    LocalUnlock(block);
  }
  // Takes the flag as it is now, so callers that want Revert to return to an unmodified state
  // clear c.modified first.
  c.savedModified = c.modified;
  c.savedTrigUnits = CurrentTrigUnits(c);
  (void)dialog;
}

// Returns a copy so that the block is locked only while it is read. No block, or a failed lock,
// gives an empty string.
std::string SavedText(const EVContext& c) {
  if (!c.savedText) return "";
  std::string text;
  if (LPSTR p = static_cast<LPSTR>(LocalLock(c.savedText))) {
    text = p;
    LocalUnlock(c.savedText);
  }
  return text;
}

// The file dialogs want null-separated pairs ended by two nulls, which a loaded string cannot
// carry. The resource uses bars instead: "A|*.a" becomes "A", null, "*.a", null, null.
std::vector<char> Filter() {
  std::string f = Text(IDS_FILEFILTER);
  std::vector<char> out(f.begin(), f.end());
  out.push_back('\0');
  out.push_back('\0');
  for (char& ch : out)
    if (ch == '|') ch = '\0';
  return out;
}

// The file dialogs: the chosen path, empty when cancelled or refused.
std::string AskFileName(HWND owner, bool save) {
  std::vector<char> filter = Filter();
  std::string title = Text(save ? IDS_SAVEFILETITLE : IDS_OPENFILETITLE);
  char file[kEVFileNameSize] = "";
  OPENFILENAME ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = ResourceInstance();
  ofn.lpstrFilter = filter.data();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = "xfm";
  BOOL chosen;
  if (save) {
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileName(&ofn);
  } else {
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;
    ofn.lpfnHook = GFNHOOKFUNC;
    chosen = GetOpenFileName(&ofn);
  }
  // A path longer than the buffer is refused by the dialog, never cut.
  return chosen ? std::string(file) : std::string();
}

// Asks for a name when the path is empty, then writes: 0, 33825, 33794 or
// 33824.
WORD Save(HWND owner, char* path, HWND edit, LPCSTR text) {
  // The path is both input and output and must hold kEVFileNameSize bytes. AskToSave passes the
  // context's own name, so a chosen name lands there at once, even before the file is written; the
  // Save commands pass a local copy.
  if (!path[0]) {
    std::string chosen = AskFileName(owner, true);
    if (!chosen.empty()) {
      OFSTRUCT of;
      if (OpenFile(chosen.c_str(), &of, OF_EXIST) != HFILE_ERROR &&
          QZMessageBox(owner, Text(IDS_TRANSFORMS).c_str(), 0x01FF,
                       MB_TASKMODAL | MB_ICONEXCLAMATION | MB_YESNO, HELP_NULL,
                       "Overwrite existing '%s'?", chosen.c_str()) != IDYES)
        return EVERR_CANCELED;
      lstrcpyn(path, chosen.c_str(), kEVFileNameSize);
    }
    if (!path[0]) return EVERR_CANCELED;
  }
  std::string copy;
  // The edit control wins over the text argument. The copy is declared outside this block because
  // text points into it until the file is written.
  if (edit) {
    copy = WindowText(edit);
    text = copy.c_str();
  }
  return WriteTransformFile(owner, text ? text : "", path);
}

// The save question: 0 to go on, 33825 when the user cancels or the save
// fails.
WORD AskToSave(HWND owner, EVContext& c, HWND edit) {
  int answer = QZMessageBox(owner, Text(IDS_TRANSFORMS).c_str(), 0x01FF,
                            MB_TASKMODAL | MB_ICONEXCLAMATION | MB_YESNOCANCEL, HELP_NULL,
                            Text(IDS_SAVECHANGES).c_str(), ShownName(c).c_str());
  if (answer == IDCANCEL) return EVERR_CANCELED;
  // Answering No also gives 0, and leaves the modified flag set.
  if (answer != IDYES) return 0;
  // Without an edit control, as when EVQUERYSAVE asks, the text kept in the context is written.
  std::string saved = SavedText(c);
  WORD id = c.id;
  WORD e = Save(owner, c.fileName, edit, edit ? nullptr : saved.c_str());
  // The file dialog and message boxes run message loops in which another context may have been
  // selected.
  EVSETTFCONTEXT(HWND(), id);
  // Every failure counts as a cancel, so that the caller stops instead of discarding text that was
  // not saved.
  if (e) return EVERR_CANCELED;
  c.modified = 0;
  return 0;
}

void Layout(HWND dialog, EVContext& c) {
  RECT window;
  GetWindowRect(dialog, &window);
  int width = window.right - window.left, height = window.bottom - window.top;
  // Growing the window brings another WM_SIZE, which calls this again with a size that passes;
  // nothing is placed in this round.
  if (width < kEditorMinWidth || height < kEditorMinHeight) {
    SetWindowPos(dialog, HWND(), 0, 0, width < kEditorMinWidth ? kEditorMinWidth : width,
                 height < kEditorMinHeight ? kEditorMinHeight : height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT client;
  GetClientRect(dialog, &client);
  // A distance of -1 keeps the control's present coordinate on that axis. With a client width of
  // 400, a control 70 wide placed 18 from the right gets x = 400 - 18 - 70 = 312.
  auto place = [&](int id, int fromRight, int fromBottom) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return;
    RECT r;
    GetWindowRect(item, &r);
    POINT p = {r.left, r.top};
    ScreenToClient(dialog, &p);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = fromRight >= 0 ? client.right - fromRight - w : p.x;
    int y = fromBottom >= 0 ? client.bottom - fromBottom - h : p.y;
    MoveWindow(item, x, y, w, h, TRUE);
  };
  // Runs through all ids from Execute to Save, so these must stay in one range; ids without a
  // control are skipped.
  for (int id = IDC_EXECUTE; id <= IDC_SAVE; ++id) place(id, 18, -1);
  place(IDC_SINGLESTEP, 7, -1);
  place(IDC_WATCH, 7, -1);
  for (int id = IDC_DEGREES; id <= IDC_GRAD; ++id) place(id, -1, 22);
  place(IDC_TRIGGROUP, -1, 14);
  if (c.editWindow) {
    RECT r;
    GetWindowRect(c.editWindow, &r);
    POINT p = {r.left, r.top};
    ScreenToClient(dialog, &p);
    // The edit control keeps its corner and takes what the buttons leave: a client area of 500 by
    // 300 gives it 370 by 202.
    MoveWindow(c.editWindow, p.x, p.y, client.right - 130, client.bottom - 98, TRUE);
  }
}

void Remember(HWND dialog, EVContext& c) {
  // A maximized window leaves the stored rectangle alone, so the last normal size survives.
  c.maximized = IsZoomed(dialog) ? 1 : 0;
  if (!c.maximized) {
    RECT r;
    GetWindowRect(dialog, &r);
    c.editorLeft = static_cast<short>(r.left);
    c.editorTop = static_cast<short>(r.top);
    c.editorRight = static_cast<short>(r.right);
    c.editorBottom = static_cast<short>(r.bottom);
  }
}

void Revert(HWND dialog, EVContext& c) {
  // The text goes in first: if it raises EN_CHANGE, the handler sets the modified flag and enables
  // the button, and the lines below put both right.
  SetWindowText(c.editWindow, SavedText(c).c_str());
  EnableRevert(dialog, false);
  c.modified = c.savedModified;
  // Zero means no units were kept, and degrees are used.
  EVSETTRIGUNITS(c.savedTrigUnits ? c.savedTrigUnits : EVTRIG_DEGREES);
  CheckUnits(dialog, CurrentTrigUnits(c));
}

void SavedUnderName(HWND dialog, EVContext& c) {
  SetCaption(dialog, c);
  // Cleared before SaveEditText, which records the flag as the state Revert returns to.
  c.modified = 0;
  EnableRevert(dialog, false);
  SaveEditText(dialog, c);
}

BOOL InitDialog(HWND dialog, LPARAM init) {
  // EVTFEDITDIALOG packs the context id in the high word and the worksheet window in the low word:
  // id 2 and window 0x1234 arrive as 0x00021234.
  WORD id = HIWORD(init);
  SetProp(dialog, "hAppInst", HANDLE(id));
  if (EVSETTFCONTEXT(HWND(), id) != 0) {
    QZMessageBox(dialog, Text(EVCAT_EVALUATE).c_str(), 0x01FF, MB_TASKMODAL | MB_ICONHAND | MB_OK,
                 HELP_NULL, "%s", Text(EVERR_NOCONTEXT).c_str());
    RemoveProp(dialog, "hAppInst");
    // This result lets EVTFEDITDIALOG tell a missing context from an ordinary close.
    EndDialog(dialog, EVERR_NOCONTEXT);
    return TRUE;
  }
  EVContext& c = *Current();
  c.worksheetWindow = HWND(LOWORD(init));
  // The 100 by 100 size is provisional; Layout stretches the control but keeps its corner at 15,
  // 28.
  c.editWindow = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL |
                                              WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                                              ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                              15, 28, 100, 100, dialog, HMENU(), OwnInstance(), nullptr);
  WNDPROC own = reinterpret_cast<WNDPROC>(
      SetWindowLong(c.editWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(EDITPROC)));
  // Kept only the first time, since all edit controls share their class's procedure.
  if (!g_editProc) g_editProc = own;
  SetCaption(dialog, c);
  // Equal top and bottom mean that no position has been remembered yet, so the dialog is placed
  // relative to the worksheet window.
  if (c.editorBottom == c.editorTop) {
    QZPlaceWindow(dialog, c.worksheetWindow, 0x44);
  } else {
    MoveWindow(dialog, c.editorLeft, c.editorTop, c.editorRight - c.editorLeft,
               c.editorBottom - c.editorTop, TRUE);
  }
  // Filling the control may raise EN_CHANGE and mark the text as modified, so the flag is put back
  // afterwards.
  WORD modified = c.modified;
  if (c.savedText) SetWindowText(c.editWindow, SavedText(c).c_str());
  c.modified = modified;
  EnableRevert(dialog, false);
  CheckDlgButton(dialog, IDC_WATCH, c.watch ? 1 : 0);
  CheckDlgButton(dialog, IDC_SINGLESTEP, c.singleStep ? 1 : 0);
  CheckUnits(dialog, CurrentTrigUnits(c));
  // Maximizing sends WM_SIZE, which does the layout; otherwise it is called directly.
  if (c.maximized)
    ShowWindow(dialog, SW_SHOWMAXIMIZED);
  else
    Layout(dialog, c);
  SetFocus(c.editWindow);
  // FALSE tells the dialog manager that the focus has already been set.
  return FALSE;
}

// The order matters: the text is read before the edit window is forgotten, and the context is
// finished with before the property goes. Messages that arrive later find no context and are
// ignored.
void Close(HWND dialog, EVContext& c, int id) {
  SaveEditText(dialog, c);
  EnableRevert(dialog, false);
  Remember(dialog, c);
  c.editWindow = HWND();
  RemoveProp(dialog, "hAppInst");
  EndDialog(dialog, id);
}

void Execute(HWND dialog, EVContext& c) {
  DWORD limits = static_cast<DWORD>(SendMessage(c.worksheetWindow, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0));
  std::string text = WindowText(c.editWindow);
  // The run gets its own writable, null-terminated copy rather than the string.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  c.singleStep = IsDlgButtonChecked(dialog, IDC_SINGLESTEP) ? 1 : 0;
  c.watch = IsDlgButtonChecked(dialog, IDC_WATCH) ? 1 : 0;
  WORD id = c.id;
  WORD result = RunTransformFromEditor(c.worksheetWindow, dialog, buffer.data(), CurrentTrigUnits(c),
                                       LOWORD(limits), HIWORD(limits));
  // The run may have selected another context, so the editor's own is selected again before it is
  // used.
  EVSETTFCONTEXT(HWND(), id);
  EVContext& after = *Current();
  // A failed run leaves the editor open with its text. A successful one closes it, which also
  // keeps the text for the next opening.
  if (result != 0) {
    SetFocus(after.editWindow);
    return;
  }
  Close(dialog, after, IDC_CLOSE);
}

void Command(HWND dialog, EVContext& c, int id, WORD code, HWND control) {
  // The edit control was created without an id, so its notifications are known by its window
  // handle and must be sorted out before the switch.
  if (control && control == c.editWindow) {
    if (code == EN_CHANGE) {
      EnableRevert(dialog, true);
      c.modified = 1;
    }
    return;
  }
  switch (id) {
    case IDC_EXECUTE:
      Execute(dialog, c);
      return;
    case IDC_CLOSE:
    // Escape arrives as IDCANCEL and closes like the button: the text is kept in the context, not
    // dropped.
    case IDCANCEL:
      Close(dialog, c, id);
      return;
    case IDC_NEW:
      // Only a cancel or a failed save stops here; answering No goes on and drops the text.
      if (c.modified && AskToSave(dialog, c, c.editWindow)) return;
      SetWindowText(c.editWindow, "");
      c.fileName[0] = 0;
      SetCaption(dialog, c);
      SetFocus(c.editWindow);
      c.modified = 0;
      SaveEditText(dialog, c);
      EnableRevert(dialog, false);
      return;
    case IDC_OPEN: {
      if (c.modified && AskToSave(dialog, c, c.editWindow)) return;
      WORD context = c.id;
      std::string path = AskFileName(dialog, false);
      EVSETTFCONTEXT(HWND(), context);
      if (!path.empty() && ReadTransformFile(path.c_str(), c.editWindow) == 0) {
        lstrcpyn(c.fileName, path.c_str(), kEVFileNameSize);
        SetCaption(dialog, c);
        c.modified = 0;
      }
      CheckUnits(dialog, CurrentTrigUnits(c));
      // These steps also run when the choice was cancelled or the file could not be read: the text
      // now shown becomes the one Revert goes back to.
      EnableRevert(dialog, false);
      SaveEditText(dialog, c);
      return;
    }
    case IDC_REVERT: {
      int answer = QZMessageBox(dialog, Text(IDS_TRANSFORMS).c_str(), 0x01FF,
                                MB_TASKMODAL | MB_ICONEXCLAMATION | MB_YESNOCANCEL, HELP_NULL,
                                Text(IDS_SAVECHANGES).c_str(), ShownName(c).c_str());
      if (answer == IDCANCEL) return;
      if (answer == IDYES && Save(dialog, c.fileName, c.editWindow, nullptr) != 0) return;
      Revert(dialog, c);
      return;
    }
    case IDC_SAVEAS:
    case IDC_SAVE: {
      // An empty path makes Save ask for a name, which happens for Save As and for a text without
      // a file. The context takes the name only after the write succeeded.
      char path[kEVFileNameSize] = "";
      if (id == IDC_SAVE) lstrcpyn(path, c.fileName, kEVFileNameSize);
      WORD context = c.id;
      WORD e = Save(dialog, path, c.editWindow, nullptr);
      EVSETTFCONTEXT(HWND(), context);
      if (e) return;
      lstrcpyn(c.fileName, path, kEVFileNameSize);
      SavedUnderName(dialog, c);
      return;
    }
    case IDC_SINGLESTEP:
      c.singleStep = IsDlgButtonChecked(dialog, IDC_SINGLESTEP) ? 1 : 0;
      return;
    case IDC_DEGREES:
    case IDC_RADIANS:
    case IDC_GRAD:
      EVSETTRIGUNITS(id == IDC_DEGREES ? EVTRIG_DEGREES : id == IDC_RADIANS ? EVTRIG_RADIANS : EVTRIG_GRADS);
      CheckUnits(dialog, CurrentTrigUnits(c));
      // Changing the units counts as an edit, so the save question is asked for it and Revert can
      // undo it.
      c.modified = 1;
      EnableRevert(dialog, true);
      return;
  }
}

}  // namespace

}  // namespace formiq

using namespace formiq;

extern "C" {

BOOL CALLBACK TFEDITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before Select because the property that names the context is set only in InitDialog.
  // Messages sent earlier find no context and get FALSE.
  if (message == WM_INITDIALOG) return InitDialog(dialog, lParam);
  EVContext* c = Select(dialog);
  if (!c) return FALSE;
  switch (message) {
    case WM_SIZE:
      Layout(dialog, *c);
      return TRUE;
    case WM_COMMAND:
      // This is the 16-bit packing of WM_COMMAND: the id in wParam, the control in the low word of
      // lParam and the notification in the high word.
      Command(dialog, *c, static_cast<int>(wParam), HIWORD(lParam), HWND(LOWORD(lParam)));
      return TRUE;
  }
  return FALSE;
}

LRESULT CALLBACK EDITPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // The control lacks ES_WANTRETURN, so Enter would press the default button. Turned from 13 into
  // 10, the character Ctrl+Enter sends, it starts a new line.
  if (message == WM_CHAR && wParam == 13) wParam = 10;
  return CallWindowProc(g_editProc, edit, message, wParam, lParam);
}

// The Open dialog calls this when a file is chosen. Answering 0 accepts the file, 1 keeps the
// dialog open for another choice.
UINT CALLBACK GFNHOOKFUNC(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  static const UINT fileOk = RegisterWindowMessage(FILEOKSTRING);
  if (message != fileOk) return 0;
  const auto* ofn = reinterpret_cast<const OPENFILENAME*>(lParam);
  // Stays false unless the check sets it, and so picks the message: the file is missing, or it
  // opens but is not a transform file.
  bool opens = false;
  if (ofn && CheckTransformFile(ofn->lpstrFile, &opens)) return 0;
  SelectionKeeper keep;
  QZMessageBox(dialog, Text(IDS_FILESELECTIONERROR).c_str(), 0x01FF,
               MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK, HELP_NULL,
               Text(opens ? IDS_NOTTRANSFORMFILE : IDS_FILEMISSING).c_str(),
               ofn ? ofn->lpstrFile : "");
  return 1;
}

WORD EVTFEDITDIALOG(WORD contextId, HWND owner, HWND worksheetWindow, DWORD helpTopic, WORD, WORD) {
  SelectionKeeper keep;
  int result = QZDialogBoxHelp(ResourceInstance(), "TFEDIT", owner,
                               reinterpret_cast<DLGPROC>(TFEDITDLGPROC),
                               MAKELPARAM(static_cast<WORD>(worksheetWindow), contextId), helpTopic);
  // Other results are the ids of the buttons that closed the dialog, not errors, and become 0.
  return result == EVERR_NOCONTEXT ? EVERR_NOCONTEXT : 0;
}

// Asks without an editor, so it works from the text kept in the context. Nothing is asked if none
// was kept or it is unmodified. The context stays selected afterwards; EVCLOSETFCONTEXT restores
// the earlier selection itself.
WORD EVQUERYSAVE(WORD contextId) {
  if (EVSETTFCONTEXT(HWND(), contextId) != 0) return EVERR_NOCONTEXT;
  EVContext& c = *Current();
  if (!c.savedText || !c.modified) return 0;
  return AskToSave(HWND(), c, HWND());
}

}  // extern "C"

// The statistics window: opening it beside a data worksheet window, its
// record, the notifications of both windows, and the rows the statistics
// are shown in.
#include "statlo_internal.h"

#include "../resource.h"

#include <qzsupport.h>

#include <cstdlib>
#include <cstring>

namespace statlo {

namespace {

// Worksheet requests share one message, with the request code in wParam and its argument in
// lParam. What comes back depends on the code, so callers cut the answer down with LOWORD, HIWORD
// or a cast.
LRESULT Command(HWND window, WPARAM code, LPARAM lParam = 0) {
  return SendMessage(window, DWM_DATAWS, code, lParam);
}

HDW WorksheetOf(HWND window) { return HDW(LOWORD(Command(window, DWM_MATRIXHANDLE))); }

// The record made when the window's update function is installed.
void MakeRecord(HWND window) {
  {
    // A repeated DWN_REFRESH finds the record here and leaves it alone, so the row assignments and
    // name atoms in it survive.
    RecordLock existing(window);
    if (existing.rec) return;
  }
  HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(ColStatRecord));
  auto* rec = h ? static_cast<ColStatRecord*>(LocalLock(h)) : nullptr;
  if (!rec) {
    if (h) LocalFree(h);
    ShowError(window, IDS_NOMEMORY);
    // The window closes itself here; OPENCOLSTATWINDOW learns of it from IsWindow after installing
    // the update function.
    SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  rec->worksheet = WorksheetOf(window);
  // Zero is a valid row and a valid statistic, so the zero fill cannot stand for "none": -1 marks
  // a hidden statistic in one table and a free row in the other.
  for (int i = 0; i < CS_SLOTS; ++i) {
    rec->rowOfStat[i] = -1;
    rec->statOfRow[i] = -1;
    rec->nameAtom[i] = 0;
  }
  LocalUnlock(h);
  Command(window, DWM_SETAPPLONG, static_cast<LPARAM>(WORD(h)));
}

// Runs on DWN_DESTROYED. The handle is copied first because the application long is cleared before
// the record is released. Taking down the subscription, the update function and the atoms in
// between still needs the record attached to the window.
void FreeRecord(HWND window) {
  HLOCAL h;
  {
    RecordLock lock(window);
    if (!lock.rec) return;
    h = lock.handle();
  }
  HWND data = DataWindow(window);
  if (data && ISHANDLEDATAWSWINDOW(data)) Command(data, DWM_REMOVESUBSCRIBER, WORD(window));
  // Removing a caller's function notifies it with CSU_REMOVED, so no lock is held across this call
  // and the record is looked up afresh afterwards.
  SETCOLSTATUPDATEFUNCTION(window, nullptr, 0);
  {
    RecordLock lock(window);
    if (lock.rec)
      for (ATOM& atom : lock.rec->nameAtom) {
        if (atom) DeleteAtom(atom);
        atom = 0;
      }
  }
  // A later tick must not reach this window: its handle may come to name
  // another one.
  ForgetPending(window);
  Command(window, DWM_SETAPPLONG, 0);
  ReleaseRecord(h);
}

// Typing in the statistics window is meant for the data.
void ForwardCharacter(HWND window, WPARAM character) {
  HWND data = DataWindow(window);
  if (!data || !IsWindow(data)) return;
  // An MDI child is restored through its MDI client, so that the client's own idea of the active
  // child stays right; another kind of window is restored directly. Either way this comes before
  // the focus moves.
  if (IsIconic(data)) {
    HWND parent = GetParent(data);
    char cls[16] = "";
    if (parent) GetClassName(parent, cls, sizeof cls);
    if (lstrcmpi(cls, "MDICLIENT") == 0)
      SendMessage(parent, WM_MDIRESTORE, WORD(data), 0);
    else
      ShowWindow(data, SW_RESTORE);
  }
  SetFocus(data);
  SendMessage(data, WM_CHAR, character, 0);
}

// Copies one title from the data worksheet to the statistics worksheet. The record is locked just
// long enough to read its worksheet handle, and without a record nothing is copied.
void CopyTitle(HWND data, HWND window, WORD column) {
  HDW own;
  {
    RecordLock lock(window);
    if (!lock.rec) return;
    own = lock.rec->worksheet;
  }
  char title[64] = "";
  // The answer is the title's length, or one of the worksheet's errors.
  if (DWGETCOLUMNTITLE(WorksheetOf(data), column, title) < DWERR_NOTEMPWS)
    DWSETCOLUMNTITLE(own, column, title);
}

// Scrolls sideways by the least that shows the column and keeps the top row. With left 2 and 5
// visible columns, 2 to 6 show: column 8 moves left to 8 - 5 + 1 = 4, and column 1 moves it to 1.
// A visible count of zero rules out scrolling to the right.
void KeepColumnInView(HWND window, WORD column) {
  const DWORD topLeft = static_cast<DWORD>(Command(window, DWM_GETTOPLEFT));
  const WORD left = LOWORD(topLeft), top = HIWORD(topLeft);
  const WORD visible = LOWORD(Command(window, DWM_GETWINDOWSIZE));
  if (column < left)
    Command(window, DWM_SETTOPLEFT, MAKELONG(column, top));
  else if (visible && column > left + visible - 1)
    Command(window, DWM_SETTOPLEFT, MAKELONG(column - visible + 1, top));
}

}  // namespace

// Returns the handle stored by DWM_SETAPPWORD at opening, without asking whether that window still
// exists.
HWND DataWindow(HWND window) { return HWND(LOWORD(Command(window, DWM_GETAPPWORD))); }

void MarkAllColumns(HWND window) {
  HWND data = DataWindow(window);
  if (!data) return;
  const WORD last = DWLASTVORTACOLUMN(WorksheetOf(data));
  // The counter is a DWORD because a WORD could not pass a last column of 0xFFFF and the loop
  // would not end. FALSE leaves the computing to the timer while one runs.
  for (DWORD c = 0; c <= last; ++c) UPDATECOLSTATCOLUMN(window, WORD(c), FALSE);
}

}  // namespace statlo

using namespace statlo;

extern "C" {

BOOL ISHANDLECOLSTATWINDOW(HWND window) {
  // The order matters: the signature request goes out once the handle is known to be a worksheet
  // window.
  return window && ISHANDLEDATAWSWINDOW(window) &&
         WORD(Command(window, DWM_GETWINDOWSIGNATURE)) == CS_SIGNATURE;
}

HWND COLSTATSPONSORDATAWS(HWND window) {
  return ISHANDLECOLSTATWINDOW(window) ? DataWindow(window) : HWND();
}

BOOL CLOSECOLSTATWINDOW(HWND window) {
  return ISHANDLECOLSTATWINDOW(window) ? CLOSEDATAWSWINDOW(window) : FALSE;
}

// Builds a worksheet window, turns it into a statistics window and subscribes it to the data
// window. Installing the update function is what creates the record, so the subscription and the
// row assignments come after it. A failure after the window exists closes it again and returns a
// null handle.
HWND OPENCOLSTATWINDOW(HWND mdiClient, short x, short y, short width, short height, HWND data) {
  if (!ISHANDLEDATAWSWINDOW(data)) return HWND();
  const short deflt = static_cast<short>(CW_USEDEFAULT);
  if (mdiClient) {
    // Just below the worksheet window and as wide, when all of it shows.
    RECT rc;
    GetWindowRect(data, &rc);
    // Two points make up the whole rectangle, which goes from screen to MDI client coordinates so
    // that it can be compared with the client area below.
    MapWindowPoints(HWND(), mdiClient, reinterpret_cast<LPPOINT>(&rc), 2);
    RECT client;
    GetClientRect(mdiClient, &client);
    const bool inside = rc.left >= client.left && rc.top >= client.top &&
                        rc.right <= client.right && rc.bottom <= client.bottom;
    // Arguments left at CW_USEDEFAULT are replaced, and height stays as passed. A data window at
    // 10,20 to 410,220 gives x 10, y 220 and width 400.
    if (!IsIconic(data) && inside) {
      if (x == deflt) x = static_cast<short>(rc.left);
      if (y == deflt) y = static_cast<short>(rc.bottom);
      if (width == deflt) width = static_cast<short>(rc.right - rc.left);
    }
  }
  HWND owner = HWND(LOWORD(Command(data, DWM_GETNOTIFY)));

  // Room for 63 characters of caption, 3 of separator, 80 of name and the terminator, 147 bytes in
  // all.
  char title[160];
  LoadText(IDS_CAPTION, title, 64);
  lstrcat(title, " - ");
  char name[81] = "";
  DWGETWORKSHEETNAME(WorksheetOf(data), name, sizeof name);
  name[80] = '\0';
  lstrcat(title, name);

  HWND window = OPENDATAWSWINDOWEXTRA(mdiClient, title, x, y, width, height, owner, 0x240);
  if (!window) return HWND();

  LibraryState& s = State();
  DWSETWORKSHEETSIGNATURE(WorksheetOf(window), CS_SIGNATURE);
  // Set before the update function goes in, because FreeRecord reads this word through DataWindow
  // when the window is destroyed.
  Command(window, DWM_SETAPPWORD, WORD(data));
  Command(window, DWM_SETROWFUNC,
          reinterpret_cast<LPARAM>(s.rowFunc ? s.rowFunc : &COLSTATROWFUNC));
  Command(window, DWM_SETWINDOWSIGNATURE, CS_SIGNATURE);
  Command(window, DWM_SETICON, WORD(s.icon));
  char width8[8] = "";
  LoadText(IDS_ROWLABELWIDTH, width8, sizeof width8);
  Command(window, DWM_SETROWWINDOWWIDTH, WORD(std::atoi(width8)));
  Command(window, DWM_SELECTCOLUMN, 0xFFFF);
  Command(
      window, DWM_SETUPDATEFUNC,
      reinterpret_cast<LPARAM>(s.internalUpdate ? s.internalUpdate : &COLSTATINTERNALUPDATEFUNC));
  if (!IsWindow(window)) return HWND();  // no memory for the record: it closed itself
  bool made;
  {
    RecordLock lock(window);
    made = lock.rec != nullptr;
  }
  if (!made) {
    // The record comes with the update function, which needs the data
    // window's notify window; without one nothing would ever be shown.
    CLOSEDATAWSWINDOW(window);
    if (IsWindow(window)) DestroyWindow(window);
    return HWND();
  }

  DWSubscriber sub{};
  sub.window = WORD(window);
  sub.flags = 0;
  sub.callback = s.dataUpdate ? s.dataUpdate : &COLSTATDATAWSUPDATEFUNC;
  // The data window's handle travels with the subscription low byte first: 0x1234 is stored as
  // 0x34, 0x12.
  sub.ownerData[0] = LOBYTE(WORD(data));
  sub.ownerData[1] = HIBYTE(WORD(data));
  if (Command(data, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&sub)) != 0) {
    ShowError(window, IDS_NOSUBSCRIBE);
    CLOSEDATAWSWINDOW(window);
    if (IsWindow(window)) DestroyWindow(window);
    return HWND();
  }

  static const struct {
    WORD statistic;
    short row;
  } kDefaults[] = {{CS_MEAN, 0},   {CS_STDDEV, 1}, {CS_STDERR, 2},   {CS_CONF95, 3},
                   {CS_CONF99, 4}, {CS_SIZE, 5},   {CS_TOTAL, 6},    {CS_MIN, 7},
                   {CS_MAX, 8},    {CS_MINPOS, 9}, {CS_MISSING, 10}, {CS_OTHER, 11}};
  // Label texts are numbered from IDS_STATNAME by statistic, not by row. Each assignment moves a
  // statistic from hidden to a row and so marks all the data columns, which is how a new window
  // gets its first numbers.
  for (const auto& d : kDefaults) {
    char label[64];
    LoadText(IDS_STATNAME + d.statistic, label, sizeof label);
    ASSIGNCOLSTAT(window, d.statistic, d.row, label);
  }
  // The two hidden ones are named too, so that the preferences dialog can
  // offer them.
  for (WORD statistic : {CS_SUMSQRS, CS_NUMERIC}) {
    char label[64];
    LoadText(IDS_STATNAME + statistic, label, sizeof label);
    // Row -1 equals the row these already have, so nothing is marked for recomputation and just
    // the name is stored.
    ASSIGNCOLSTAT(window, statistic, -1, label);
  }
  return window;
}

WORD COLSTATINTERNALUPDATEFUNC(HWND window, HWND, WORD code, WORD value, LPARAM data) {
  // DWN_DESTROYED releases the record; the hold puts the actual freeing off until the outermost
  // caller using it has finished.
  const RecordHold hold;
  switch (code) {
    case DWN_REFRESH:
      MakeRecord(window);
      break;
    case DWN_DESTROYED:
      FreeRecord(window);
      break;
    case DWN_PREVIEW:
      if (value == WM_CHAR) ForwardCharacter(window, static_cast<WPARAM>(data));
      break;
    default:
      break;
  }
  return 0;
}

// Subscriber callback of the data window: data is the sender and window the statistics window.
// Changes of cells become marked columns; titles, caption and scroll position are carried over
// directly.
WORD COLSTATDATAWSUPDATEFUNC(HWND data, HWND window, WORD code, WORD value, LPARAM lparam) {
  const RecordHold hold;
  // The exports called below check the window themselves; the rest check
  // it here. A cell change is the frequent one.
  switch (code) {
    case DWN_DESTROYED:
      CLOSECOLSTATWINDOW(window);
      break;
    case DWN_REFRESH: {
      if (!ISHANDLECOLSTATWINDOW(window)) break;
      const WORD last = DWLASTVORTACOLUMN(WorksheetOf(data));
      for (DWORD c = 0; c <= last; ++c) {
        UPDATECOLSTATCOLUMN(window, WORD(c), FALSE);
        CopyTitle(data, window, WORD(c));
      }
      break;
    }
    case DWN_CAPTIONCHANGED:
      if (lparam && ISHANDLECOLSTATWINDOW(window))
        QZSetWindowCaption(window, reinterpret_cast<LPCSTR>(lparam), 0);
      break;
    case DWN_CELLSCHANGED:
      UPDATECOLSTATCOLUMN(window, value, FALSE);
      break;
    case DWN_COLUMNSCHANGED: {
      if (!ISHANDLECOLSTATWINDOW(window)) break;
      // Through the last used column: a change that reaches it leaves its
      // statistics stale otherwise.
      const WORD last = LOWORD(Command(data, DWM_MAXUSEDCOLROW));
      // Here value is the first changed column. When it lies past the last used one the loop does
      // not run.
      for (DWORD c = value; c <= last; ++c) UPDATECOLSTATCOLUMN(window, WORD(c), FALSE);
      break;
    }
    case DWN_TITLECHANGED:
      CopyTitle(data, window, value);
      break;
    case DWN_FOCUSCOLUMNCHANGED:
      if (ISHANDLECOLSTATWINDOW(window)) KeepColumnInView(window, HIWORD(lparam));
      break;
    default:
      break;
  }
  return 0;
}

// Supplies a row's label by going from row to statistic to name atom. The result is always 0, and
// a row without a statistic or name leaves the buffer untouched.
WORD COLSTATROWFUNC(HWND window, WORD row, LPSTR buffer, WORD size) {
  RecordLock lock(window);
  if (!lock.rec || row >= CS_SLOTS || !buffer || !size) return 0;
  const short statistic = lock.rec->statOfRow[row];
  if (statistic < 0 || statistic >= CS_SLOTS) return 0;
  if (ATOM atom = lock.rec->nameAtom[statistic]) GetAtomName(atom, buffer, size);
  return 0;
}

// Works in two locked stages with the messages between them, so no lock is held while other code
// runs. Moving a statistic from row 2 to row 5 first frees row 2, then repaints and marks columns,
// and finally enters row 5 in both tables.
WORD ASSIGNCOLSTAT(HWND window, WORD statistic, short row, LPCSTR name) {
  const RecordHold hold;
  short before;
  {
    RecordLock lock(window);
    if (!lock.rec) return CSERR_NORECORD;
    ColStatRecord& r = *lock.rec;
    if (statistic >= CS_SLOTS) return CSERR_BADINDEX;
    if (row != -1) {
      if (row < 0 || row >= CS_SLOTS) return CSERR_BADINDEX;
      // A row held by another statistic is refused, so that one must be hidden first. The
      // statistic's own row is accepted, which allows a change of name alone.
      if (r.statOfRow[row] != -1 && r.statOfRow[row] != short(statistic)) return CSERR_BADINDEX;
    }
    before = r.rowOfStat[statistic];
    if (before != -1) r.statOfRow[before] = -1;
  }
  if (row != -1) Command(window, DWM_INVALIDATEROW, MAKELONG(row, row));
  if (row != before) {
    MarkAllColumns(window);
    if (before != -1) Command(window, DWM_INVALIDATEROW, MAKELONG(before, before));
  }
  RecordLock lock(window);
  // The calls above may have ended in the window's closing, so the record is looked up and tested
  // again.
  if (!lock.rec) return CSERR_NORECORD;
  ColStatRecord& r = *lock.rec;
  r.rowOfStat[statistic] = row;
  if (row != -1) r.statOfRow[row] = short(statistic);
  // A null name keeps the present one and an empty name removes it. The old atom is deleted first,
  // since atoms are counted and would otherwise pile up.
  if (name) {
    if (r.nameAtom[statistic]) DeleteAtom(r.nameAtom[statistic]);
    r.nameAtom[statistic] = name[0] ? AddAtom(name) : ATOM(0);
  }
  return 0;
}

// Finds the lowest free row, or 0xFFFF when all CS_SLOTS rows are taken.
WORD NEXTFREECOLSTATROW(HWND window) {
  RecordLock lock(window);
  if (!lock.rec) return CSERR_NORECORD;
  for (WORD r = 0; r < CS_SLOTS; ++r)
    if (lock.rec->statOfRow[r] == -1) return r;
  return 0xFFFF;
}

}  // extern "C"

// What the worksheet window's parts share: the window record, the pure
// layout, and the calls between the window, its subscribers, its selection
// state and its command dispatcher.
#ifndef TABRIN_WINDOW_INTERNAL_H
#define TABRIN_WINDOW_INTERNAL_H

#include "tabrin_internal.h"

#include <functional>
#include <string>
#include <vector>

namespace tabrin {

inline constexpr WORD kWindowCheckHead = 0x4343;
inline constexpr WORD kWindowCheckTail = 0x1212;
inline constexpr WORD kSubscriberSlots = 4;
inline constexpr WORD kNothingHeld = 0xFFFF;

// One per worksheet window, in TABRIN's local heap; locked from WM_CREATE to
// WM_NCDESTROY so that the pointer stays put while nested messages run.
struct WindowRecord {
  WORD checkHead;
  WORD digitWidth;
  WORD columnPixels;
  WORD rowHeight;
  WORD visibleColumns;
  WORD visibleRows;
  WORD rowPaneWidth;
  WORD columnWidth;
  WORD places;
  WORD flags;
  WORD signature;
  WORD anchorColumn, anchorRow;
  WORD selectColumn, selectRow;
  WORD focusColumn, focusRow;
  WORD leftColumn, topRow;
  WORD drawn[4];
  WORD points[8];
  HWND self;
  HWND title, footer, rows, matrix;
  HWND ok, cancel, edit;
  HWND notify;
  HICON icon;
  WORD mdi;
  WORD editPending;
  WORD editCaretKeys;
  WNDPROC editProc;
  DWROWPROC rowProc;
  DWFOOTERPROC footerProc;
  DWFORMATPROC formatProc;
  DWPARSEPROC parseProc;
  DWRENDERPROC renderProc;
  HDW hdw;
  HFONT font;
  WORD appWord;
  DWORD appLong;
  WORD lastError;
  WORD blackout;
  WORD heldFirstColumn, heldFirstRow, heldLastColumn, heldLastRow;
  DWSubscriber subscribers[kSubscriberSlots];
  DWORD mouseMask;
  WORD captionNumber;
  // Where the focus mark is on screen, and whether it is hidden.
  WORD markHidden;
  WORD markColumn, markRow;
  // Key states the cell matrix remembers.
  WORD shiftDown, ctrlDown;
  WORD checkTail;
};

// The panes' places in the client area, and what the layout counts.
struct Layout {
  int headerHeight;  // T
  int leftEdge;      // L
  int visibleColumns;
  int visibleRows;
  RECT title, rows, footer, matrix, edit, cancel, ok;
  RECT icon, modeIcon;
};
// The layout from the font's digit width and line height, the row-pane
// width and column width in characters, the client size, the compact flag
// and the display style. Rectangles are left, top, right, bottom.
Layout ComputeLayout(int digitWidth, int lineHeight, int rowPaneWidth, int columnWidth,
                     int clientWidth, int clientHeight, bool compact, int displayStyle);

// The record of a worksheet window, or null.
WindowRecord* FindRecord(HWND window);

// Keeps every record alive while held: a subscriber, callback or message
// can destroy a worksheet window while its code still works on the record,
// so a record whose window goes meanwhile is freed only when the outermost
// hold ends. Its window no longer finds it.
class RecordHold {
 public:
  RecordHold();
  ~RecordHold();
  RecordHold(const RecordHold&) = delete;
  RecordHold& operator=(const RecordHold&) = delete;
};

// Library-wide window state.
struct WindowState {
  HFONT defaultFont;
  HWND pendingNotify;
  WORD pendingFlags = 0;
  WORD nameCounter = 0;
  UINT updateMessage = 0;
  UINT clipboardFormat = 0;
  HICON insertIcon, overwriteIcon;
  FARPROC defaults[5] = {};
  bool classesRegistered = false;
  bool loaded = false;
  WORD currentValue = 0;
  LPARAM currentLong = 0;
  DWORD ownerDrawLocation = 0xFFFFFFFFUL;
  char ownerText[128] = {};
  std::vector<std::string> names;  // mode-1 command names, by code
};
WindowState& Windows();

// Library load and shutdown of the windowing part: classes, messages,
// icons and callback instances. False when something could not be made.
bool LoadWindowing();
void UnloadWindowing();

// Relayout with the client size, or the current one when both are 0.
void LayOut(WindowRecord& r, int width = 0, int height = 0);
// Rebuilds the captions of every window of the worksheet.
void RebuildCaptions(HDW hdw);
// The font the window measures and draws with.
HFONT WindowFont(const WindowRecord& r);

// Deliveries.
WORD DeliverGeneral(WindowRecord& r, WORD code, WORD value, LPARAM lparam);
void DeliverChange(WindowRecord& r, WORD code, WORD value, LPARAM lparam);
WORD Subscribe(WindowRecord& r, const DWSubscriber& s);
WORD Unsubscribe(WindowRecord& r, HWND window);
LRESULT SubscriberCommand(WindowRecord& r, WORD code, LPARAM lParam);
WORD SetBlackout(WindowRecord& r, WORD mode);
LRESULT NotifyWorksheetWindow(HWND window, WORD code, WORD value, LPARAM lparam);

// Column and row limits of the store.
WORD ColumnLimit();
WORD RowLimit();
// The clamping rule of points: 0xFFFF is kept, anything at or past the
// limit becomes limit - 1.
WORD ClampColumn(WORD column);
WORD ClampRow(WORD row);

// Calls fn for every used column from first to last, in order.
void ForEachUsedColumn(HDW hdw, WORD first, WORD last, const std::function<void(WORD)>& fn);

// Selection and scrolling state.
void SetCell(WindowRecord& r, WORD column, WORD row);
DWORD Stretch(WindowRecord& r, WORD column, WORD row);
DWORD SetFocusPoint(WindowRecord& r, WORD column, WORD row);
DWORD SetSelectPoint(WindowRecord& r, WORD column, WORD row);
DWORD SetAnchorPoint(WindowRecord& r, WORD column, WORD row);
DWORD SetTopLeft(WindowRecord& r, WORD column, WORD row);
void SelectColumn(WindowRecord& r, WORD column, WORD options);
void SelectRow(WindowRecord& r, WORD row, WORD options);
void ScrollBy(WindowRecord& r, long columns, long rows);
void ScrollIntoView(WindowRecord& r, WORD which);
void MoveFocus(WindowRecord& r, short across, short down);
void MoveSelection(WindowRecord& r, short columns, short rows);
void ReloadEditLine(WindowRecord& r);
void ClearSelection(WindowRecord& r);
// Invalidations of parts of the panes, clipped to the view.
void InvalidateCells(WindowRecord& r, WORD c1, WORD r1, WORD c2, WORD r2);
void InvalidateTitles(WindowRecord& r, WORD c1, WORD c2);
void InvalidateFooters(WindowRecord& r, WORD c1, WORD c2);
void InvalidateRowLabels(WindowRecord& r, WORD r1, WORD r2);
void InvalidateModeIcon(WindowRecord& r);

// Drawing of the selection and the panes. Kinds of DrawSelection: 0 re-bases
// the drawn selection on the anchor without drawing, 1 does so and inverts
// it, 2 draws the change to the current selection, 3 inverts the drawn one
// again, 4 repaints the selection's cells.
void DrawSelection(WindowRecord& r, int kind);
// Toggles the dotted mark in the focus cell.
void FocusMark(WindowRecord& r);
// The change of selection drawn, with the focus mark moved along.
void RedrawSelection(WindowRecord& r);
void UpdateScrollBars(WindowRecord& r, bool redraw);
void PaintMatrix(WindowRecord& r, HWND matrix);
void PaintColumnStrip(WindowRecord& r, HWND pane, bool footers);
void PaintRowLabels(WindowRecord& r, HWND pane);
// The cell matrix's keys and characters, and the panes' mouse.
LRESULT MatrixKeyDown(WindowRecord& r, WPARAM key, LPARAM lParam);
LRESULT MatrixChar(WindowRecord& r, WPARAM ch);
bool PaneMouse(WindowRecord& r, HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
void PaneTimer(WindowRecord& r, HWND pane);
// The edit line's entry stored into the focus cell: 1 when a cell was
// written. The edit line's replacement handling.
WORD StoreEntry(WindowRecord& r);
LRESULT EditLine(WindowRecord& r, HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The clipboard: Copy (0 or 36100 after its message), CanPaste, Paste with
// option bit 0 transposing (the error of a write, or 36108 after its
// message). PasteText reads at most size bytes of text, up to a NUL; the
// overflow question is asked through allowOverflow, once.
LRESULT CopySelection(WindowRecord& r);
BOOL CanPasteCells();
LRESULT PasteCells(WindowRecord& r, LPARAM options);
LRESULT PasteText(WindowRecord& r, const char* text, DWORD size, bool transposed,
                  const std::function<bool()>& allowOverflow);
// The fields of a pasted text, at most size bytes up to a NUL, each with its
// line and its place in the line; fn answers false to stop.
void SplitPastedText(const char* text, DWORD size,
                     const std::function<bool(const std::string&, DWORD, DWORD)>& fn);
// Whether a private-format block of size bytes can be pasted.
bool UsablePrivateBlock(const BYTE* data, DWORD size);

// The command dispatcher of DWM_DATAWS.
LRESULT DispatchCommand(WindowRecord& r, WPARAM code, LPARAM lParam);
// A command name by mode (0 spaced, 1 as stored, 2 constant, 3 third
// part); the length or an error.
LRESULT CommandName(WORD code, WORD mode, LPSTR buffer, WORD size);

// The text form of a command, parsed: the code and the argument. A quoted
// argument is returned as its text (the caller passes a copy).
struct ParsedCommand {
  WORD error = 0;  // 0, 36107 or 36109
  WORD code = 0;
  bool quoted = false;
  std::string text;
  LPARAM argument = 0;
};
// Parses "[Name]" or "[Name(args)]" against the mode-1 names.
ParsedCommand ParseCommandText(const char* text, const std::vector<std::string>& names);
// The mode-1 names from the string table, by code (empty where none).
std::vector<std::string> LoadCommandNames();

}  // namespace tabrin

#endif  // TABRIN_WINDOW_INTERNAL_H

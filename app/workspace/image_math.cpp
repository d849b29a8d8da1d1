// Image arithmetic: two 8-bit images combined pixel by pixel into a new
// grey image in the destination's window, and the helpers that offer the
// open image windows by title.
#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "image_ops.h"
#include "image_windows.h"
#include "luts.h"
#include "pixel_passes.h"
#include "settings.h"
#include "state.h"
#include "utilities.h"

#include <dib_lock.h>
#include <percio.h>
#include <pixor.h>
#include <qz_box.h>

#include <emmintrin.h>

#include <cstring>

namespace {

const int kSourceList = 103, kDestinationList = 104, kApply = 105, kClose = 106, kHelp = 110;
const long kHelpTopic = 55301L;

// Kept between openings so that the dialog starts with the operation used last. The IMAGEMATH_
// values double as the ids of the radio buttons, so the two must stay equal.
short g_lastOperation = IMAGEMATH_ADD;
// Set once a result has replaced a window; it becomes the dialog's result and so decides what
// RunImageMath returns.
BOOL g_applied;

// Floor averages: (a & b) + ((a ^ b) >> 1) never overflows a byte.
inline __m128i FloorAverage(__m128i a, __m128i b) {
  // SSE2 has no byte shift, so 16-bit lanes are shifted and the mask clears the bit that falls
  // from the upper byte into the lower. For 5 and 8: the AND is 0, the XOR 13, half of it 6, and
  // the average 6.
  const __m128i half = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(a, b), 1), _mm_set1_epi8(0x7F));
  return _mm_add_epi8(_mm_and_si128(a, b), half);
}

}  // namespace

// Handles blocks of 16 pixels and then the rest one by one; both loops must give the same bytes,
// or the right edge of an image would differ from its body. The rows need no alignment and nothing
// past width is touched.
extern "C" void CombinePixelRow(const BYTE* s, const BYTE* d, BYTE* out, uint64_t width,
                                short nOperation) {
  uint64_t x = 0;
  const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
  // A width of 35 makes two blocks, and the last 3 pixels go to the loop below.
  for (; x + 16 <= width; x += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i r;
    if (nOperation == IMAGEMATH_ADD)
      r = _mm_adds_epu8(a, b);
    else if (nOperation == IMAGEMATH_SUBTRACT)
      r = FloorAverage(a, _mm_xor_si128(b, ones));  // (s + 255 - d) / 2
    else
      r = FloorAverage(a, b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), r);
  }
  for (; x < width; ++x) {
    const int a = s[x], b = d[x];
    // Addition stops at 255. Subtraction is halved and centred so that it fits a byte: 100 less
    // 200 gives 155 / 2 = 77, and equal pixels give 127. The block loop gets the same 77 by
    // averaging 100 with the inverted 55.
    out[x] = BYTE(nOperation == IMAGEMATH_ADD        ? (a + b > 255 ? 255 : a + b)
                  : nOperation == IMAGEMATH_SUBTRACT ? (a - b + 255) / 2
                                                     : (a + b) / 2);
  }
}

// Leaves both inputs unchanged and returns a new DIB that the caller must free, or 0 on failure or
// cancel.
extern "C" HGLOBAL CombineImages(HWND hwndOwner, HGLOBAL hSource, HGLOBAL hDest,
                                 short nOperation) {
  BITMAPINFOHEADER bs{}, bd{};
  if (!DIBINFO(hSource, &bs) || !DIBINFO(hDest, &bd)) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return HGLOBAL();
  }
  // Only the area common to both is combined: 640 by 480 with 512 by 512 gives 512 by 480.
  const LONG width = bd.biWidth < bs.biWidth ? bd.biWidth : bs.biWidth;
  const LONG height = bd.biHeight < bs.biHeight ? bd.biHeight : bs.biHeight;
  if (width > 32767 || height > 32767) {
    SHOW_ERROR(IDS_MATHTOOLARGE, HWND(), 0);
    return HGLOBAL();
  }
  // Besides choosing the progress text, this stops unknown operations before anything is opened;
  // CombinePixelRow would treat them as an average.
  UINT idText;
  switch (nOperation) {
    case IMAGEMATH_ADD:
      idText = IDS_MATHADDING;
      break;
    case IMAGEMATH_SUBTRACT:
      idText = IDS_MATHSUBTRACTING;
      break;
    case IMAGEMATH_AVERAGE:
      idText = IDS_MATHAVERAGING;
      break;
    default:
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, "Unknown op type", HWND(), 0);
      return HGLOBAL();
  }
  short error = 0;
  const short from = OPENFASTIMAGE(hSource, "R", &error);
  // The destination is opened only if the source was, so error still holds the source's code when
  // that was the one to fail.
  const short to = from > 0 ? OPENFASTIMAGE(hDest, "R", &error) : 0;
  if (from <= 0 || to <= 0) {
    if (from > 0) CLOSEFASTIMAGE(from);
    SHOW_ERROR_TEXT(IDS_PIXELACCESS, PSTRDIBERRORMSG(error), HWND(), 0);
    return HGLOBAL();
  }
  HGLOBAL result = NewGreyDib(width, height, 8);
  bool done = false;
  if (!result) {
    // Said why.
  } else {
    const short out = OPENFASTIMAGE(result, "W", &error);
    DibLock src(hSource), dst(hDest), res(result);
    if (out <= 0 || !src.ok() || !dst.ok() || !res.ok()) {
      // A failed lock leaves error at 0, so a general memory code is shown in its place.
      SHOW_ERROR_TEXT(IDS_PIXELACCESS, PSTRDIBERRORMSG(error ? error : DIBERR_MEMACCESS), HWND(), 0);
    } else {
      RowProgress progress(hwndOwner, LoadStringRotating(IDS_MATHTITLE),
                           PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES | PROGRESS_CANCEL,
                           height, 19, true);
      char text[50];
      lstrcpyn(text, LoadStringRotating(idText), sizeof text);
      done = true;
      for (LONG r = 0; r < height; ++r) {
        // A stopped run leaves the result half filled; clearing done makes the code below free it.
        if (!progress.Row(r, text)) {
          done = false;
          break;
        }
        // Each image steps by its own row length, since the widths may differ while only the
        // common width is combined.
        CombinePixelRow(src.bits() + r * src.layout().rowBytes, dst.bits() + r * dst.layout().rowBytes,
                        res.bits() + r * res.layout().rowBytes, uint64_t(width), nOperation);
      }
    }
    if (out > 0) CLOSEFASTIMAGE(out);
  }
  CLOSEFASTIMAGE(to);
  CLOSEFASTIMAGE(from);
  if (!done && result) {
    GlobalFree(result);
    result = HGLOBAL();
  }
  return result;
}

// Adds the title of each open image window, selects the first and returns how many there were. The
// titles are the link back: ListedImageWindow finds the window again from the text.
extern "C" short FillImageWindowList(HWND hwndClient, HWND hDlg, int idControl) {
  HWND control = GetDlgItem(hDlg, idControl);
  char cls[32] = "";
  GetClassName(control, cls, sizeof cls);
  // Combo boxes and list boxes use different message numbers, so the class decides. The comparison
  // ignores case because Windows reports the name as "ComboBox".
  const bool combo = lstrcmpi(cls, "combobox") == 0;
  short n = 0;
  // GetWindow goes through the children from the top of the Z order, so the front image is added
  // first.
  for (HWND w = GetWindow(hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsImageWindow(w)) continue;
    char title[IMAGE_PATH_CHARS] = "";
    GetWindowText(w, title, sizeof title);
    SendMessage(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(title));
    ++n;
  }
  if (n) SendMessage(control, combo ? CB_SETCURSEL : LB_SETCURSEL, 0, 0);
  return n;
}

// Needs the exact title, including case, and returns 0 when no window has it. If two share a
// title, the one nearer the front is found.
extern "C" HWND FindImageWindowByTitle(HWND hwndClient, LPCSTR lpszTitle) {
  for (HWND w = GetWindow(hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsImageWindow(w)) continue;
    char title[IMAGE_PATH_CHARS] = "";
    GetWindowText(w, title, sizeof title);
    if (lstrcmp(title, lpszTitle) == 0) return w;
  }
  return HWND();
}

extern "C" HWND ListedImageWindow(HWND hDlg, int idControl) {
  char title[IMAGE_PATH_CHARS] = "";
  GetDlgItemText(hDlg, idControl, title, sizeof title);
  return FindImageWindowByTitle(hWndMDIClient, title);
}

namespace {

void Apply(HWND hDlg) {
  // Average is the fallback when neither of the other two buttons is checked.
  const short op = IsDlgButtonChecked(hDlg, IMAGEMATH_ADD)        ? IMAGEMATH_ADD
                   : IsDlgButtonChecked(hDlg, IMAGEMATH_SUBTRACT) ? IMAGEMATH_SUBTRACT
                                                                  : IMAGEMATH_AVERAGE;
  g_lastOperation = op;
  HWND dest = ListedImageWindow(hDlg, kDestinationList);
  HWND source = ListedImageWindow(hDlg, kSourceList);
  if (!dest || !source) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  // Only the destination is asked about, because its window is replaced while the source stays as
  // it is.
  if (GetImageWindowInfo(dest, IWI_MODIFIED) && GetWordSetting(SettingConfirmModifications) &&
      MessageBox(hDlg, LoadStringRotating(IDS_MATHCONFIRM), szCaption,
                 MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  const HGLOBAL s = HGLOBAL(WORD(GetImageWindowInfo(source, IWI_HBI)));
  const HGLOBAL d = HGLOBAL(WORD(GetImageWindowInfo(dest, IWI_HBI)));
  HGLOBAL result = CombineImages(hDlg, s, d, op);
  if (!result) {
    // The progress box and its messages have gone: the dialog, still
    // running modally, takes the activation back.
    SetActiveWindow(hDlg);
    return;
  }
  BeginWaitCursor();
  // On 0 the window has taken the result over; on anything else it is still ours and must be
  // freed.
  if (ReplaceImageWindow(dest, result) == 0)
    g_applied = TRUE;
  else
    GlobalFree(result);
  EndWaitCursor();
  // The new window took the activation; the dialog stays open for more.
  SetActiveWindow(hDlg);
}

}  // namespace

extern "C" BOOL IMAGEMATHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG: {
      PlaceDialogBesideImage(hDlg);
      CheckRadioButton(hDlg, IMAGEMATH_ADD, IMAGEMATH_AVERAGE, g_lastOperation);
      FillImageWindowList(hWndMDIClient, hDlg, kSourceList);
      const short n = FillImageWindowList(hWndMDIClient, hDlg, kDestinationList);
      // With no image open the dialog ends with 0, which RunImageMath reports as canceled.
      if (!n) {
        SHOW_ERROR(IDS_MATHNOIMAGE, HWND(), 0);
        EndDialog(hDlg, 0);
        return TRUE;
      }
      // Both lists start on their first entry, so with two or more images the destination moves to
      // the second and the default pair is two different windows.
      if (SendDlgItemMessage(hDlg, kDestinationList, CB_GETCOUNT, 0, 0) > 1)
        SendDlgItemMessage(hDlg, kDestinationList, CB_SETCURSEL, 1, 0);
      g_applied = FALSE;
      QZInstallHelpHook(hInst, hDlg, kHelp);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wParam) {
        case kApply:
          Apply(hDlg);
          return TRUE;
        case kClose:
        case IDCANCEL:
          EndDialog(hDlg, g_applied);
          return TRUE;
        case kHelp:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      return FALSE;
  }
  return FALSE;
}

// Returns 0 if at least one result was applied, even if a later try failed. A dialog that was
// closed unused or gave a negative result returns IDS_CANCELED.
extern "C" WORD RunImageMath(void) {
  const int result =
      RunModalDialog(hInst, "IMAGEMATH", hWndFrame, IMAGEMATHDLGPROC, LPARAM(WORD(hWndMDIClient)));
  return result > 0 ? 0 : IDS_CANCELED;
}

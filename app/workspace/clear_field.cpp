// The clear-field dialog and the correction over image windows: an image
// evened out by a recorded clear field or by a pseudo clear field made from
// its own brightest blocks.
#include "clear_field.h"

#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "files_ids.h"
#include "image_ops.h"
#include "image_record.h"
#include "image_windows.h"
#include "luts.h"
#include "pixel_passes.h"
#include "settings.h"
#include "state.h"
#include "utilities.h"

#include <dib_lock.h>
#include <algorithm>
#include <percio.h>
#include <pixor.h>
#include <qz_box.h>

namespace {

const long kHelpTopic = 56323L;
const DWORD kCorrectionFlags = PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES | PROGRESS_CANCEL;
const DWORD kPseudoFlags = PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES;

// Kept from one opening of the dialog to the next.
BOOL g_pseudo = FALSE;

// The plane only borrows the lock's pixel pointer, so it must not be used after the DibLock it
// came from is gone.
GreyPlane PlaneOf(const DibLock& d) {
  return GreyPlane{d.bits(), d.layout().rowBytes, d.layout().width, d.layout().height};
}

// The passes address pixels as one byte each through GreyPlane, so other depths and compressed
// data are turned away here. ok() comes first because the layout is read only once the lock has
// succeeded.
bool IsPlainEightBit(const DibLock& d) {
  return d.ok() && d.layout().bitCount == 8 && d.layout().compression == 0;
}

// Only the low word of the window's value is taken as the handle.
HGLOBAL ProcessingDib(HWND hwnd) { return HGLOBAL(WORD(GetImageWindowInfo(hwnd, IWI_HBI))); }

// A global block locked for the life of the object.
struct LockedBlock {
  HGLOBAL h = HGLOBAL();
  void* p = nullptr;
  // The size arrives in 64 bits so that a large width x height x 4 is refused instead of being cut
  // short by the DWORD cast. A request for 0 bytes allocates 1. Whether the size is refused, the
  // allocation fails or the lock fails, p stays null, so callers need to test only p.
  explicit LockedBlock(uint64_t bytes) {
    if (bytes > 0xFFFFFFF0ull) return;
    h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(bytes ? bytes : 1));
    if (h) p = GlobalLock(h);
  }
  ~LockedBlock() {
    if (p) GlobalUnlock(h);
    if (h) GlobalFree(h);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
};

// The pseudo clear field's box, without a Cancel button: Escape still stops
// it, and a stop is a cancel in either pass.
class PseudoProgress {
 public:
  explicit PseudoProgress(HWND owner) {
    WORD error = 0;
    box_ = owner ? CREATEPROGRESSBOX(owner, LoadStringRotating(IDS_CFTITLE), kPseudoFlags, &error)
                 : HWND();
    // Without a box the work goes on without updates.
    if (!box_) SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOPROGRESSBOX), HWND(), 0);
    // The text is copied once into the object because every Update passes it again; a longer
    // string is cut to 79 characters.
    lstrcpyn(text_, LoadStringRotating(IDS_CFPSEUDO), sizeof text_);
  }
  ~PseudoProgress() {
    if (box_) DESTROYPROGRESSBOX(box_);
  }
  PseudoProgress(const PseudoProgress&) = delete;
  PseudoProgress& operator=(const PseudoProgress&) = delete;

  void Scale(short low, short high) {
    if (box_) ADJUSTPROGRESSSCALING(box_, low, high);
  }
  // Turns done/total into a position from 0 to 32000 that fits a short: row 3 of 5 gives 19200.
  // The product is taken in 64 bits because done * 32000 would pass the LONG range from row 67109
  // on, and a total of 0 divides by 1. Without a box the answer is true, so the pass runs to its
  // end.
  bool Update(LONG done, LONG total) {
    if (!box_) return true;
    WORD error = 0;
    const short d = short(int64_t(done) * 32000 / (total ? total : 1));
    if (!UPDATEPROGRESSBOX(box_, d, 32000, text_, &error)) return true;
    // The box takes no input while the cancel message stands over it.
    EnableWindow(box_, FALSE);
    ShowCancelMessage(box_);
    EnableWindow(box_, TRUE);
    return false;
  }

 private:
  HWND box_ = HWND();
  char text_[80];
};

}  // namespace

// Works on a duplicate, so the block named in the request keeps its pixels even when a pass stops
// halfway through overwriting the plane. On success the caller owns the returned block and must
// free it or hand it on.
extern "C" HGLOBAL MakePseudoClearField(const PseudoClearFieldRequest FAR* lpRequest) {
  if (!lpRequest || lpRequest->nX < 2 || lpRequest->nX > 8 || lpRequest->nY < 2 || lpRequest->nY > 8) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_CFPOINTOUTSIDE), HWND(), 0);
    return HGLOBAL();
  }
  HGLOBAL copy = DuplicateGlobalBlock(lpRequest->hbi);
  WORD result = 0;
  {
    // This scope ends the lock, and with it the progress box, before the copy is freed or returned
    // below.
    DibLock dib(copy);
    if (!IsPlainEightBit(dib)) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_CFPOINTOUTSIDE), HWND(), 0);
      result = IDS_INTERNALERROR;
    } else {
      PseudoProgress progress(ActiveImageWindow);
      progress.Scale(0, 30);
      // The first call from the row pass moves the bar's range from 0-30 to 30-100. Both passes
      // count from 0 again, so without the switch the second would start over in the first one's
      // part of the bar.
      bool rows = false;
      result = MakePseudoClearFieldPlane(
          PlaneOf(dib), lpRequest->nX, lpRequest->nY,
          [&](LONG done, LONG total) { return progress.Update(done, total); },
          [&](LONG done, LONG total) {
            if (!rows) {
              progress.Scale(30, 100);
              rows = true;
            }
            return progress.Update(done, total);
          });
      // A cancel has been shown over the box.
      if (result == IDS_NOMEMORY) SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    }
  }
  if (result) {
    if (copy) GlobalFree(copy);
    return HGLOBAL();
  }
  return copy;
}

extern "C" HGLOBAL CorrectDibWithClearField(HGLOBAL hImage, HGLOBAL hClearField, HWND hwndOwner,
                                            WORD FAR* lpwError) {
  WORD scratch = 0;
  // Lets the code below set the error without testing for a null lpwError each time.
  WORD& error = lpwError ? *lpwError : scratch;
  error = 0;
  DibLock im(hImage), cf(hClearField);
  if (!IsPlainEightBit(im) || !IsPlainEightBit(cf)) {
    error = SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return HGLOBAL();
  }
  // Only the overlap is corrected, and the result has its size: a 640 x 480 image with a 512 x 512
  // field gives a 512 x 480 DIB, with 512 * 480 * 4 = 983040 bytes of ratios.
  const LONG width = std::min(im.layout().width, cf.layout().width);
  const LONG height = std::min(im.layout().height, cf.layout().height);
  LockedBlock ratios(uint64_t(width) * uint64_t(height) * sizeof(float));
  if (!ratios.p) {
    error = SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HGLOBAL();
  }
  // Allocated before the passes, so a lack of memory shows up before the long work; from here on
  // each failure has to free it.
  HGLOBAL result = NEWDIB(0, width, height, 8, HGLOBAL());
  if (!result) {
    error = SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HGLOBAL();
  }
  // Filled by the division and then read by the range search, so it has to start at zero.
  DWORD counts[256] = {};
  auto* q = static_cast<float*>(ratios.p);
  {
    // Lives in a block of its own, so the dividing box is gone before the remapping box or an
    // error message appears.
    RowProgress divide(hwndOwner, LoadStringRotating(IDS_CFTITLE), kCorrectionFlags, height, 19,
                      hwndOwner != HWND());
    char text[80];
    lstrcpyn(text, LoadStringRotating(IDS_CFDIVIDING), sizeof text);
    error = DivideByClearField(PlaneOf(im), PlaneOf(cf), q, counts,
                               [&](LONG r, LONG) { return divide.Row(r, text); });
  }
  BYTE lo = 0, hi = 0;
  // The division shows nothing itself, so a zero pixel is reported here. Other nonzero codes, a
  // cancel among them, skip the remaining steps and reach the cleanup below.
  if (error == IDS_CFZEROPIXEL) {
    SHOW_ERROR(IDS_CFZEROPIXEL, HWND(), 0);
  } else if (!error && !FindClearFieldRange(counts, &lo, &hi)) {
    error = SHOW_ERROR_TEXT(IDS_IMAGEERROR, LoadStringRotating(IDS_CFNORANGE), HWND(), 0);
  } else if (!error) {
    // Declared inside this branch so that its lock has ended when a cancelled remap frees the
    // result.
    DibLock out(result);
    if (!out.ok()) {
      error = SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    } else {
      RowProgress remap(hwndOwner, LoadStringRotating(IDS_CFTITLE), kCorrectionFlags, height, 19,
                      hwndOwner != HWND());
      char text[80];
      lstrcpyn(text, LoadStringRotating(IDS_CFREMAPPING), sizeof text);
      error = RemapClearFieldRatios(q, lo, hi, PlaneOf(out),
                                    [&](LONG r, LONG) { return remap.Row(r, text); });
    }
  }
  // A partly remapped DIB is never returned: the caller gets a finished one or 0.
  if (error) {
    GlobalFree(result);
    return HGLOBAL();
  }
  return result;
}

// Both windows must hold 8-bit grey DIBs. The question is asked only when the setting is on and
// the image already has changes, and answering No leaves the window as it was.
extern "C" BOOL CorrectWithClearField(HWND hwndImage, HWND hwndClearField, HWND hwndOwner) {
  const HGLOBAL image = ProcessingDib(hwndImage), field = ProcessingDib(hwndClearField);
  if (!FIS8BPPMONODIB(image)) {
    SHOW_ERROR(IDS_CFIMAGENOTGREY, HWND(), 0);
    return FALSE;
  }
  if (!FIS8BPPMONODIB(field)) {
    SHOW_ERROR(IDS_CFFIELDNOTGREY, HWND(), 0);
    return FALSE;
  }
  if (GetWordSetting(SettingConfirmModifications) && GetImageWindowInfo(hwndImage, IWI_MODIFIED) &&
      MessageBox(hwndOwner ? hwndOwner : hWndFrame, LoadStringRotating(IDS_CFCONFIRM), szCaption,
                 MB_YESNO | MB_ICONQUESTION) == IDNO)
    return FALSE;
  // No error id is requested, since a null result is enough to stop here.
  HGLOBAL result = CorrectDibWithClearField(image, field, hwndOwner, nullptr);
  if (!result) return FALSE;
  WaitCursor wait;
  // Zero means the window has taken the new DIB; after any other value it is still ours to free.
  if (ReplaceImageWindow(hwndImage, result) != 0) {
    GlobalFree(result);
    return FALSE;
  }
  return TRUE;
}

namespace {

// Controls are disabled as well as hidden, because a hidden control that stays enabled can still
// be reached through its keyboard mnemonic.
void ShowChoice(HWND hDlg, BOOL pseudo) {
  for (int id : {CF_FIELDLIST, CF_FIELDLABEL}) {
    ShowWindow(GetDlgItem(hDlg, id), pseudo ? SW_HIDE : SW_SHOW);
    EnableWindow(GetDlgItem(hDlg, id), !pseudo);
  }
  for (int id : {CF_XEDIT, CF_YEDIT, CF_XLABEL, CF_YLABEL}) {
    ShowWindow(GetDlgItem(hDlg, id), pseudo ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(hDlg, id), pseudo);
  }
}

// The divisions of the edit, 2 to 8; 0 after the warning.
short ReadDivisions(HWND hDlg, int id, LPCSTR axis) {
  BOOL ok = FALSE;
  // Read as unsigned, so an empty field, text or "-3" clears ok and gets the same warning as 1 or
  // 9.
  const UINT n = GetDlgItemInt(hDlg, id, &ok, FALSE);
  if (ok && n >= 2 && n <= 8) return short(n);
  char text[300];
  wsprintf(text, LoadStringRotating(IDS_CFDIVISIONS), axis, 2, 8);
  MessageBox(hDlg, text, szCaption, MB_OK | MB_ICONEXCLAMATION);
  // Puts the user back in the field that has to be changed.
  SetFocus(GetDlgItem(hDlg, id));
  return 0;
}

// The pseudo clear field of the image in a window of its own, or 0.
HWND MakePseudoClearFieldWindow(HWND hDlg, HWND image) {
  if (!FIS8BPPMONODIB(ProcessingDib(image))) {
    SHOW_ERROR(IDS_CFIMAGENOTGREY, HWND(), 0);
    return HWND();
  }
  // The grey check and both divisions come before the duplication, so a wrong entry does not leave
  // an extra image window behind. Y is read only after X has passed, which gives one warning at a
  // time.
  const short x = ReadDivisions(hDlg, CF_XEDIT, "X");
  if (!x) return HWND();
  const short y = ReadDivisions(hDlg, CF_YEDIT, "Y");
  if (!y) return HWND();
  if (DuplicateImage(image) != 0) return HWND();
  // The code relies on the duplicate being the active image window once DuplicateImage has
  // succeeded.
  HWND duplicate = ActiveImageWindow;
  const PseudoClearFieldRequest request{ProcessingDib(duplicate), x, y};
  HGLOBAL field = MakePseudoClearField(&request);
  if (!field) return HWND();
  // The field is a second copy, made from the duplicate's DIB; the window takes it over on
  // success, otherwise it is freed here.
  if (ReplaceImageWindow(duplicate, field) != 0) {
    GlobalFree(field);
    return HWND();
  }
  return ActiveImageWindow;
}

void Correct(HWND hDlg);

void OnOk(HWND hDlg) {
  Correct(hDlg);
  // The progress boxes, their messages and new windows took the activation;
  // the user goes on in the dialog.
  if (IsWindow(hDlg)) SetActiveWindow(hDlg);
}

void Correct(HWND hDlg) {
  // The choice is remembered only here, on OK; switching the buttons and then cancelling leaves
  // the earlier choice for the next opening.
  g_pseudo = IsDlgButtonChecked(hDlg, CF_PSEUDOFIELD) ? TRUE : FALSE;
  HWND image = ListedImageWindow(hDlg, CF_IMAGELIST);
  if (!image) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  HWND field = g_pseudo ? MakePseudoClearFieldWindow(hDlg, image) : ListedImageWindow(hDlg, CF_FIELDLIST);
  if (!field) {
    // The pseudo path has messages of its own for a wrong image or division, so this error is kept
    // for a missing entry in the field list.
    if (!g_pseudo) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  // The dialog closes only after a successful correction; after a failure, a cancel or a No it
  // stays open for another try.
  if (CorrectWithClearField(image, field, hDlg)) EndDialog(hDlg, 1);
}

}  // namespace

// Ends with 1 when an image was corrected, and with 0 on Cancel or when there is no image to list.
extern "C" BOOL CLEARFIELDDLG(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG: {
      PlaceDialogBesideImage(hDlg);
      CheckRadioButton(hDlg, CF_PSEUDOFIELD, CF_TRUEFIELD, g_pseudo ? CF_PSEUDOFIELD : CF_TRUEFIELD);
      ShowChoice(hDlg, g_pseudo);
      // The divisions start at 5 x 5 on every opening, unlike the choice of field, which is kept.
      SetDlgItemInt(hDlg, CF_XEDIT, 5, FALSE);
      SetDlgItemInt(hDlg, CF_YEDIT, 5, FALSE);
      if (!FillImageWindowList(hWndMDIClient, hDlg, CF_IMAGELIST)) {
        SHOW_ERROR(IDS_MATHNOIMAGE, HWND(), 0);
        EndDialog(hDlg, 0);
        return TRUE;
      }
      FillImageWindowList(hWndMDIClient, hDlg, CF_FIELDLIST);
      // Image and clear field differ by default.
      if (SendDlgItemMessage(hDlg, CF_IMAGELIST, CB_GETCOUNT, 0, 0) > 1)
        SendDlgItemMessage(hDlg, CF_IMAGELIST, CB_SETCURSEL, 1, 0);
      QZInstallHelpHook(hInst, hDlg, CF_HELP);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wParam) {
        case CF_PSEUDOFIELD:
        case CF_TRUEFIELD:
          // Reads the button's state rather than wParam, so one branch serves both radio buttons.
          ShowChoice(hDlg, IsDlgButtonChecked(hDlg, CF_PSEUDOFIELD) != 0);
          return TRUE;
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
        case CF_HELP:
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

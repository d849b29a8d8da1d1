// The page library's state, shared by its files: one copy for all clients.
#ifndef GP_PAGE_LIBRARY_H
#define GP_PAGE_LIBRARY_H

#include <gp_render.h>
#include <tabrin.h>

#include <vector>

namespace lorva::render {

// One deferred page update; a hold above 0 keeps it from running and from
// being replaced.
struct UpdateSlot {
  WORD page;
  short countdown;
  short hold;
};
constexpr WORD kUpdateSlots = 8;
constexpr short kUpdateTicks = 5;

struct PageLibraryState {
  HINSTANCE instance;  // set once the load's steps succeeded
  WORD useCount;
  DWSUBSCRIBERPROC worksheetCallback;
  UINT updateMessage;
  UINT clipboardFormat;
  HICON icon;
  UINT timer;
  TIMERPROC timerProc;
  UpdateSlot slots[kUpdateSlots];
  WORD slotsUsed;  // high-water mark since the timer started
  HWND cacheWindow;
  LPGPPAGEVIEW cacheRecord;
  bool classesRegistered;
  bool clipboardPage;
  std::vector<WORD> unlockedDeletions;  // pages to delete once unlocked
};

PageLibraryState& PageLibrary();

// Frees a page window's record (its window has gone).
void FreeView(LPGPPAGEVIEW view);

// Holds a page window's record while code calls out: a window destroyed
// meanwhile has its record freed when the outermost hold ends.
class ViewHold {
 public:
  explicit ViewHold(LPGPPAGEVIEW view) : view_(view) {
    if (view_) ++view_->wHolds;
  }
  ~ViewHold() {
    if (view_ && --view_->wHolds == 0 && view_->wDead) FreeView(view_);
  }
  ViewHold(const ViewHold&) = delete;
  ViewHold& operator=(const ViewHold&) = delete;
  // The window has gone: the record must not be used for more than this.
  bool gone() const { return !view_ || view_->wDead; }

 private:
  LPGPPAGEVIEW view_;
};

// Deletes the pages waiting for their locks to end that no longer are.
void DeleteUnlockedPages(bool all);

}  // namespace lorva::render

#endif  // GP_PAGE_LIBRARY_H

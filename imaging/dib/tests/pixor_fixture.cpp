#include "pixor_fixture.h"

#include <cstring>

namespace {

void Put16(std::vector<BYTE>& v, size_t at, WORD x) {
  v[at] = static_cast<BYTE>(x);
  v[at + 1] = static_cast<BYTE>(x >> 8);
}
void Put32(std::vector<BYTE>& v, size_t at, DWORD x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

}  // namespace

std::vector<BYTE> HeaderBytes(const DibSpec& s) {
  std::vector<BYTE> v(40, 0);
  Put32(v, 0, s.size);
  Put32(v, 4, static_cast<DWORD>(s.width));
  Put32(v, 8, static_cast<DWORD>(s.height));
  Put16(v, 12, s.planes);
  Put16(v, 14, s.bits);
  Put32(v, 16, s.compression);
  Put32(v, 20, s.sizeImage);
  Put32(v, 32, s.clrUsed);
  return v;
}

HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  if (!h) return h;
  if (!bytes.empty()) {
    void* p = GlobalLock(h);
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  return h;
}

HGLOBAL MakeDib(const DibSpec& s, size_t extra) {
  std::vector<BYTE> v = HeaderBytes(s);
  size_t colors = s.clrUsed;
  if (!colors) colors = s.bits == 1 ? 2 : s.bits == 4 ? 16 : s.bits == 8 ? 256 : 0;
  for (size_t i = 0; i < colors; ++i) {
    BYTE g = static_cast<BYTE>(i);
    v.insert(v.end(), {g, g, g, 0});
  }
  size_t row = ((static_cast<size_t>(s.width) * s.bits + 31) / 32) * 4;
  v.resize(v.size() + row * static_cast<size_t>(s.height) + extra, 0);
  return BlockOf(v);
}

std::vector<BYTE> BytesOf(HGLOBAL h) {
  std::vector<BYTE> v(GlobalSize(h));
  if (v.empty()) return v;
  void* p = GlobalLock(h);
  std::memcpy(v.data(), p, v.size());
  GlobalUnlock(h);
  return v;
}

UINT LockCount(HGLOBAL h) { return GlobalFlags(h) & GMEM_LOCKCOUNT; }

HGLOBAL MakeLogPalette(const std::vector<std::vector<BYTE>>& entries) {
  std::vector<BYTE> v(4, 0);
  Put16(v, 0, 0x300);
  Put16(v, 2, static_cast<WORD>(entries.size()));
  for (const auto& e : entries) v.insert(v.end(), e.begin(), e.end());
  return BlockOf(v);
}

void PixorTest::SetUp() {
  KernelTest::SetUp();
  harness_ = new w16::testing::Harness;
  AnswerNextBox();
}

void PixorTest::TearDown() {
  EXPECT_TRUE(AllSlotsFree()) << "a test left a fast slot open";
  delete harness_;
  harness_ = nullptr;
  KernelTest::TearDown();
}

namespace {

std::string TextOf(HWND w) {
  char text[1024] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

}  // namespace

// Every box the library shows waits in its loop: this step reads it and
// answers OK, and stands ready for the next one.
void PixorTest::AnswerNextBox() {
  harness_->whenIdle(nullptr, [this] {
    HWND box = harness_->find({.cls = "#32770"});
    if (box) {
      std::string text = "<none>";
      bool icon = false;
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassName(c, cls, sizeof cls);
        if (lstrcmpi(cls, "STATIC") != 0) continue;
        if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON)
          icon = true;
        else
          text = TextOf(c);
      }
      boxesHadIcons_ = boxesHadIcons_ && icon;
      boxes_.push_back(TextOf(box) + ": " + text);
      PostMessage(box, WM_COMMAND, IDOK, 0);
    }
    AnswerNextBox();
  });
}

bool AllSlotsFree() {
  DibSpec image;
  DibSpec overlay;
  overlay.bits = 1;
  HGLOBAL hImage = MakeDib(image);
  HGLOBAL hOverlay = MakeDib(overlay);
  bool free = true;
  short err = 0;
  std::vector<short> opened;
  for (short i = 1; i <= FAST_IMAGE_SLOTS; ++i) {
    short s = OPENFASTIMAGE(hImage, "r", &err);
    if (s) opened.push_back(s);
    free = free && s == i;
  }
  for (short s : opened) CLOSEFASTIMAGE(s);
  opened.clear();
  for (short i = 1; i <= FAST_OVERLAY_SLOTS; ++i) {
    short s = OPENFASTOVERLAY(hOverlay, "r", &err);
    if (s) opened.push_back(s);
    free = free && s == i;
  }
  for (short s : opened) CLOSEFASTOVERLAY(s);
  free = free && LockCount(hImage) == 0 && LockCount(hOverlay) == 0;
  GlobalFree(hImage);
  GlobalFree(hOverlay);
  return free;
}

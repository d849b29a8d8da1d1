/*
 * Shows the emulated screen in an SDL window and feeds host input to the window manager. StartSdl
 * builds the shared Host and hooks Idle into the message queue; from then on Idle alternates
 * between presenting frames and handling host events. Drawing flows from the screen surface
 * through the palette into a texture, then to the window, at a limited rate. The helpers use the
 * Host without a check, so they must run only after StartSdl has succeeded.
 */
#include "display/sdl_backend.h"

#ifdef W16_HAVE_SDL

#include "display/host_open.h"
#include "display/sdl_clipboard.h"
#include "display/sdl_cursor.h"
#include "gdi/gdi_seams.h"
#include "kernel/strings_charset.h"
#include "user/iconic.h"
#include "user/user_system.h"

#include <w16/clock.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace w16::display {
namespace {

// Whole milliseconds: 1000 / 60 gives 16.
constexpr Uint32 kFrameMs = 1000 / 60;

// Two marks track what is stale: pending is the screen area not yet copied to the texture, damaged
// says the window no longer matches the texture. The two sets hold what is down now, so that it
// can be released when the focus goes.
struct Host {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The emulated screen's size in its own pixels, not the window's size.
  int width = 0;
  int height = 0;
  Uint32 lastPresent = 0;
  gdi::Region pending;  // drawn on since the texture was last filled
  bool damaged = true;
  // Virtual keys, while buttonsDown holds SDL button numbers, which ButtonOf translates at
  // release.
  std::set<WORD> keysDown;
  std::set<int> buttonsDown;
};

// Null until StartSdl has built everything; the Host is then kept for good.
Host* g = nullptr;

int ScaleFor(int w, int h) {
  if (const char* s = std::getenv("PEXAL_SCALE"); s && *s) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // The whole text must be a number: "2" is taken, "2x" and "17" are reported and ignored.
    if (*end == '\0' && v >= 1 && v <= 16) return int(v);
    std::fprintf(stderr, "PEXAL_SCALE=%s is not a whole number from 1 to 16: ignored.\n", s);
  }
  SDL_Rect b;
  if (SDL_GetDisplayUsableBounds(0, &b) != 0) return 1;
  // Grows while the next scale still fits in nine tenths of the usable desktop. For 640x480 on
  // 1920x1080, scale 2 fits (1280 of 1728, 960 of 972) and scale 3 does not, so the result is 2.
  // It stays 1 even if the screen does not fit.
  int scale = 1;
  while (w * (scale + 1) * 10 <= b.w * 9 && h * (scale + 1) * 10 <= b.h * 9) ++scale;
  return scale;
}

// Copies the damaged part of the screen through the system palette into the
// texture: palette changes mark the whole screen, so they recolour at once.
void FillTexture() {
  // Adds to pending rather than replacing it, since Idle may already have moved drawn areas there.
  g->pending = g->pending.united(gdi::TakeScreenDirty());
  if (g->pending.empty()) return;
  const gdi::Surface& s = gdi::ScreenSurface();
  const gdi::SystemPalette& pal = gdi::ScreenPalette();
  // One opaque ARGB value for each palette index: red 255, green 128, blue 0 becomes 0xFFFF8000.
  std::array<Uint32, 256> lut;
  for (int i = 0; i < 256; ++i) {
    auto c = pal.Colour(i);
    lut[size_t(i)] = 0xFF000000u | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
  }
  // One rectangle is copied, so two small changes in opposite corners refresh everything between
  // them. The clip to the surface keeps the row reads and the texture lock in range.
  gdi::Rect box = g->pending.bounds().intersected(s.bounds());
  g->pending = gdi::Region();
  if (box.empty()) return;
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Rect r{box.left, box.top, box.width(), box.height()};
  if (SDL_LockTexture(g->texture, &r, &pixels, &pitch) != 0) return;
  for (int y = 0; y < box.height(); ++y) {
    // The pitch counts bytes and may exceed the width of the box, so each target row is found from
    // it and not by running on from the last pixel.
    const uint8_t* src = s.row(box.top + y) + box.left;
    auto* dst =
        reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
    for (int x = 0; x < box.width(); ++x) dst[x] = lut[src[x]];
  }
  SDL_UnlockTexture(g->texture);
  g->damaged = true;
}

void Draw() {
  SDL_SetRenderDrawColor(g->renderer, 0, 0, 0, 255);
  SDL_RenderClear(g->renderer);
  SDL_RenderCopy(g->renderer, g->texture, nullptr, nullptr);
}

void PresentIfDue() {
  Uint32 now = SDL_GetTicks();
  // The unsigned difference stays right when the tick counter wraps. Returning here leaves the
  // drawn areas to gather for the next frame.
  if (now - g->lastPresent < kFrameMs) return;
  FillTexture();
  if (!g->damaged) return;
  Draw();
  SDL_RenderPresent(g->renderer);
  g->damaged = false;
  // Set only when a frame is shown, so the first drawing after a quiet spell does not wait.
  g->lastPresent = now;
}

// Maps by key position, not by the host's layout; the typed character comes separately from
// TypedWith. Each range relies on consecutive codes on both sides, such as keypad 5 giving
// VK_NUMPAD1 + 4. The zeros are handled apart because SDL places them after the nines. A result of
// 0 makes Handle drop the key.
WORD VirtualKey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return WORD('A' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return WORD('1' + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return WORD(VK_F1 + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return WORD(VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_KP_0:
      return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_MINUS:
      return 0xBD;
    case SDL_SCANCODE_EQUALS:
      return 0xBB;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0xDB;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0xDD;
    case SDL_SCANCODE_BACKSLASH:
      return 0xDC;
    case SDL_SCANCODE_SEMICOLON:
      return 0xBA;
    case SDL_SCANCODE_APOSTROPHE:
      return 0xDE;
    case SDL_SCANCODE_GRAVE:
      return 0xC0;
    case SDL_SCANCODE_COMMA:
      return 0xBC;
    case SDL_SCANCODE_PERIOD:
      return 0xBE;
    case SDL_SCANCODE_SLASH:
      return 0xBF;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return VK_MENU;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
      return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

// Tells apart keys that share a virtual key: keypad Enter and the main Enter both give VK_RETURN,
// but only the keypad one is extended.
bool Extended(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
      return true;
    default:
      return false;
  }
}

// The first character of UTF-8 text in Windows-1252; 0 when it has none.
char FirstCharacter(const char* text) {
  auto* p = reinterpret_cast<const unsigned char*>(text);
  char32_t cp = 0;
  int more = 0;
  // The lead byte gives the top bits and the number of bytes to follow. For C3 A9, cp starts as 3
  // with one more byte, and (3 << 6) | 0x29 gives 0xE9.
  if (p[0] < 0x80) {
    cp = p[0];
  } else if ((p[0] & 0xE0) == 0xC0) {
    cp = p[0] & 0x1F;
    more = 1;
  } else if ((p[0] & 0xF0) == 0xE0) {
    cp = p[0] & 0x0F;
    more = 2;
  } else if ((p[0] & 0xF8) == 0xF0) {
    cp = p[0] & 0x07;
    more = 3;
  } else {
    return 0;
  }
  for (int i = 1; i <= more; ++i) {
    // Text that ends too soon stops here as well: its NUL is not a continuation byte, so nothing
    // past it is read.
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  int c = cp1252::FromUnicode(cp);
  return c > 0 ? char(c) : 0;
}

// The character the host typed with a key press: SDL queues its text event
// right behind the key event.
char TypedWith() {
  SDL_Event text;
  // Takes the event out of the queue; a key that types nothing, such as an arrow, finds none and
  // gives 0.
  if (SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return 0;
  return FirstCharacter(text.text.text);
}

user::MouseButton ButtonOf(Uint8 b) {
  if (b == SDL_BUTTON_RIGHT) return user::MouseButton::Right;
  if (b == SDL_BUTTON_MIDDLE) return user::MouseButton::Middle;
  return user::MouseButton::Left;
}

POINT Clamp(int x, int y) {
  // Positions can fall outside the emulated screen, for example on the bars beside it; on a
  // 640-wide screen x = 700 becomes 639.
  return POINT{std::clamp(x, 0, g->width - 1), std::clamp(y, 0, g->height - 1)};
}

// The host's close button closes the program's main window: the first
// top-level window made that still takes input.
void CloseMainWindow() {
  auto& wm = user::System().windows;
  HWND first;
  unsigned serial = 0;
  for (HWND t : wm.TopLevel()) {
    user::Window* w = wm.Find(t);
    // The lowest serial wins whatever the order of the list: 7, 3, 5 picks 3, or 5 when window 3
    // is disabled, as an owner is under a modal dialog.
    if (w && w->Enabled() && !user::IsIconTitle(*w) && (!first || w->serial < serial)) {
      first = t;
      serial = w->serial;
    }
  }
  if (first) user::Send(first, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Run when the host window loses the focus, since releases may then go to another window and leave
// keys or buttons held here. Buttons come up at the current cursor position.
void ReleaseEverything() {
  auto& in = user::System().input;
  for (WORD vk : g->keysDown) in.Key(vk, false);
  g->keysDown.clear();
  POINT p = in.Cursor();
  for (int b : g->buttonsDown) in.MouseButton(ButtonOf(Uint8(b)), false, p.x, p.y);
  g->buttonsDown.clear();
}

void Handle(const SDL_Event& e) {
  auto& in = user::System().input;
  switch (e.type) {
    case SDL_QUIT:
      CloseMainWindow();
      break;
    case SDL_MOUSEMOTION: {
      POINT p = Clamp(e.motion.x, e.motion.y);
      in.MouseMove(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      POINT p = Clamp(e.button.x, e.button.y);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Recorded by SDL number, so two host buttons that both map to Left are still tracked apart.
      if (down)
        g->buttonsDown.insert(e.button.button);
      else
        g->buttonsDown.erase(e.button.button);
      in.MouseButton(ButtonOf(e.button.button), down, p.x, p.y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      WORD vk = VirtualKey(e.key.keysym.scancode);
      if (!vk) break;
      bool down = e.type == SDL_KEYDOWN;
      if (down)
        g->keysDown.insert(vk);
      else
        g->keysDown.erase(vk);
      // Auto-repeat arrives as further downs and is passed on each time, while the set keeps one
      // entry. Only a press looks for a typed character.
      in.Key(vk, down, down ? TypedWith() : 0, 0, Extended(e.key.keysym.scancode));
      break;
    }
    case SDL_CLIPBOARDUPDATE:
      SdlClipboardUpdated();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
      // The texture is still good, so only a redraw is needed, not a new copy of the screen.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) g->damaged = true;
      break;
    default:
      break;
  }
}

// A beep: a tenth of a second of a square wave near 900 Hz, when the host has
// sound at all.
void Tone(UINT) {
  static SDL_AudioDeviceID device = 0;
  // The device is opened on the first beep and only tried once; after a failure later beeps stay
  // silent.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    // SDL opens audio devices paused, so queued sound would not play without this.
    if (device) SDL_PauseAudioDevice(device, 0);
  }
  if (!device) return;
  // 2205 samples at 22050 a second last 0.1 s. The level flips every 12 samples, a period of 24,
  // which is about 919 Hz.
  std::vector<int16_t> wave(2205);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = (i / 12) % 2 ? 3000 : -3000;
  SDL_QueueAudio(device, wave.data(), Uint32(wave.size() * sizeof(int16_t)));
}

// The queue waits here: present, then sleep on host events until the next
// timer is due.
bool Idle() {
  PresentIfDue();
  Uint32 timeout = 100;
  if (auto due = user::System().timers.NextDue()) {
    // A timer already past gives a negative value, clamped to 0 so that the wait ends at once; one
    // 250 ms away still wakes after 100.
    LONG left = LONG(*due - clock::Now());
    timeout = Uint32(std::clamp<LONG>(left, 0, 100));
  }
  // Drawing waits to be shown: come back by the next frame.
  g->pending = g->pending.united(gdi::TakeScreenDirty());
  // Covers a frame that the call above held back as too early: without the shorter wait it could
  // stay unseen for up to 100 ms.
  if (g->damaged || !g->pending.empty()) timeout = std::min(timeout, kFrameMs);
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, int(timeout))) {
    // Empties the queue before presenting, so a burst of events costs one frame at most.
    Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
  }
  PresentIfDue();
  return true;  // the host window can always bring input
}

}  // namespace

// Builds window, renderer and texture in turn, each needing the one before, and publishes the Host
// only when all exist. A failure undoes what was made and leaves g null, so a later call can try
// again; a call after success changes nothing.
bool StartSdl() {
  if (g) return true;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "The SDL display cannot start: %s\n", SDL_GetError());
    return false;
  }
  auto host = new Host();
  gdi::Surface& screen = gdi::ScreenSurface();
  host->width = screen.width();
  host->height = screen.height();
  int scale = ScaleFor(host->width, host->height);
  host->window = SDL_CreateWindow("PEXAL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  host->width * scale, host->height * scale, SDL_WINDOW_RESIZABLE);
  if (host->window) host->renderer = SDL_CreateRenderer(host->window, -1, 0);
  if (host->renderer) {
    // SDL reads this hint when a texture is created, so it must come before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Lets drawing and mouse positions use emulated pixels whatever the window's size; integer
    // scaling keeps those pixels equal in size.
    SDL_RenderSetLogicalSize(host->renderer, host->width, host->height);
    SDL_RenderSetIntegerScale(host->renderer, SDL_TRUE);
    host->texture = SDL_CreateTexture(host->renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, host->width, host->height);
  }
  if (!host->texture) {
    // Printed before the clean-up, whose own SDL calls could replace the error text.
    std::fprintf(stderr, "The SDL display cannot start: %s\n", SDL_GetError());
    if (host->renderer) SDL_DestroyRenderer(host->renderer);
    if (host->window) SDL_DestroyWindow(host->window);
    delete host;
    SDL_Quit();
    return false;
  }
  g = host;
  // Marks the whole screen so that the first fill copies all of it, including what was drawn
  // before the window existed.
  g->pending = gdi::Region(screen.bounds());
  auto& s = user::System();
  s.SetScreen(host->width, host->height);
  UpdateWindow(s.windows.Desktop());
  s.queue.SetIdleHook(&Idle);
  s.beepSink = &Tone;
  StartSdlClipboard();
  EnableHostOpen();
  // The arrow until a window chooses; none while ShowCursor hides it.
  if (!s.icons.Current()) s.icons.Set(s.icons.Standard(IDC_ARROW));
  // The sink reports later changes only, so the present cursor is shown once by hand below. The
  // scale is captured by value because it is a local.
  s.icons.sink = [scale](HCURSOR c) { ShowSdlCursor(c, scale); };
  ShowSdlCursor(s.icons.Shown(), scale);
  // Makes SDL send the text events that TypedWith reads.
  SDL_StartTextInput();
  return true;
}

void PresentSdl() {
  if (!g) return;
  // Moves the last frame back by one interval so that PresentIfDue cannot refuse; damaged forces a
  // redraw even if nothing changed.
  g->lastPresent = SDL_GetTicks() - kFrameMs;
  g->damaged = true;
  PresentIfDue();
}

// Returns the window's output in real pixels, bars included, as 0x00RRGGBB by rows from the top.
// Without a display or when the read fails, the result is empty and both sizes are 0.
std::vector<uint32_t> ReadPresentedSdl(int& width, int& height) {
  width = height = 0;
  if (!g) return {};
  FillTexture();
  // Read from the frame as drawn, before it is presented: what a present
  // leaves behind in the back buffer is undefined.
  Draw();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(g->renderer, &ow, &oh);
  std::vector<uint32_t> out(size_t(ow) * size_t(oh));
  SDL_Rect all{0, 0, ow, oh};
  // Logical sizing is off for the read, so the rectangle means the whole output, and is restored
  // before anything else is drawn.
  SDL_RenderSetLogicalSize(g->renderer, 0, 0);
  int rc = SDL_RenderReadPixels(g->renderer, &all, SDL_PIXELFORMAT_ARGB8888, out.data(), ow * 4);
  SDL_RenderSetLogicalSize(g->renderer, g->width, g->height);
  SDL_RenderPresent(g->renderer);
  if (rc != 0) return {};
  // Clears the alpha byte: 0xFF123456 becomes 0x00123456.
  for (uint32_t& p : out) p &= 0x00FFFFFF;
  width = ow;
  height = oh;
  return out;
}

}  // namespace w16::display

#else  // no SDL in this build

#include <cstdio>

namespace w16::display {

// Builds without SDL keep the same three functions, so callers need no conditions of their own:
// starting fails, and the other two do nothing or return an empty frame.
bool StartSdl() {
  std::fputs("This build has no SDL display; set PEXAL_DISPLAY=headless.\n", stderr);
  return false;
}
void PresentSdl() {}
std::vector<uint32_t> ReadPresentedSdl(int& width, int& height) {
  width = height = 0;
  return {};
}

}  // namespace w16::display

#endif

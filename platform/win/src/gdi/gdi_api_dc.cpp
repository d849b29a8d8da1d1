// The exported calls that make, keep and query device contexts: creation,
// SaveDC/RestoreDC, GetDeviceCaps, the colour and mode attributes and the
// mapping.
#include "gdi/dc.h"
#include "gdi/dc_devices.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/screen.h"

#include <strings.h>

namespace w16::gdi {

namespace {

// The driver name picks the device, ignoring case for the two built-in names; any other name goes
// to the installed driver factory. A null driver, no factory or a factory that makes nothing ends
// in a null handle. The DC takes over the device, and `ic` marks an information context.
HDC MakeDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData, bool ic) {
  std::unique_ptr<Device> dev;
  if (driver && strcasecmp(driver, "DISPLAY") == 0) {
    dev = MakeScreenDevice();
  } else if (driver && strcasecmp(driver, "DIB") == 0) {
    dev = MakeDibDevice(initData);
  } else if (driver && CurrentDriverFactory()) {
    dev = CurrentDriverFactory()(driver, device, output, initData);
  }
  if (!dev) return HDC();
  return AddDeviceContext(std::make_shared<DeviceContext>(std::move(dev), ic));
}

// The first value goes in the low word and the second in the high word, each cut to 16 bits: (-1,
// 2) gives 0x0002FFFF.
DWORD Pack(int a, int b) { return DWORD(MAKELONG(WORD(a), WORD(b))); }

// The common path of the calls on an existing DC: a handle that is not a DC gives `failure`, the
// same value Guarded is given. T is fixed by the type of `failure`, so the callbacks may return a
// plain int such as TRUE and have it converted.
template <class T, class F>
T WithDC(HDC hdc, T failure, F&& f) {
  return Guarded(failure, [&]() -> T {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? f(*dc) : failure;
  });
}

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  return Guarded(HDC(), [&] { return MakeDC(driver, device, output, initData, false); });
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  return Guarded(HDC(), [&] { return MakeDC(driver, device, output, initData, true); });
}

HDC CreateCompatibleDC(HDC hdc) {
  return Guarded(HDC(), [&] {
    // Without a reference DC the resolution keeps its default values. A handle that is given but
    // not valid is a failure and does not fall back to them.
    Mapping::Resolution res;
    if (hdc) {
      DeviceContext* ref = LookupDC(hdc);
      if (!ref) return HDC();
      res = ref->device().resolution();
    }
    return AddDeviceContext(std::make_shared<DeviceContext>(MakeMemoryDevice(res), false));
  });
}

BOOL DeleteDC(HDC hdc) {
  return Guarded(BOOL(FALSE), [&] {
    // The object table holds other kinds too, regions for one, so the handle must prove to be a DC
    // before it is removed.
    if (!LookupDC(hdc)) return FALSE;
    GdiObjects::Instance().Remove(WORD(hdc));
    return TRUE;
  });
}

int SaveDC(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) {
    // The recorder and the DC both save, so that a later RestoreDC, which also goes to both, finds
    // a matching level in each.
    if (dc.meta) dc.meta->SaveDC();
    return dc.save();
  });
}

BOOL RestoreDC(HDC hdc, int level) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) -> BOOL {
    if (dc.meta) dc.meta->RestoreDC(level);
    // The caller gets the result of the DC's own restore; the recorder's is not looked at.
    return dc.restore(level);
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) { return dc.device().caps(dc, index); });
}

COLORREF SetBkColor(HDC hdc, COLORREF c) {
  // The pattern of the attribute setters: a metafile DC records the call and still changes its own
  // state, so the matching getter answers there as well. The exchange stores the new value and
  // gives back the old one.
  return WithDC(hdc, COLORREF(CLR_INVALID), [&](DeviceContext& dc) {
    if (dc.meta) dc.meta->SetBkColor(c);
    return std::exchange(dc.st.bkColor, c);
  });
}
COLORREF GetBkColor(HDC hdc) {
  // Failure gives 0 here, which is also black; the setter's CLR_INVALID can be told apart from a
  // colour.
  return WithDC(hdc, COLORREF(0), [](DeviceContext& dc) { return dc.st.bkColor; });
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return WithDC(hdc, COLORREF(CLR_INVALID), [&](DeviceContext& dc) {
    if (dc.meta) dc.meta->SetTextColor(c);
    return std::exchange(dc.st.textColor, c);
  });
}
COLORREF GetTextColor(HDC hdc) {
  return WithDC(hdc, COLORREF(0), [](DeviceContext& dc) { return dc.st.textColor; });
}

int SetBkMode(HDC hdc, int mode) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) {
    // The test comes before the recorder, so a refused mode leaves neither a record nor a change
    // of state.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    if (dc.meta) dc.meta->SetBkMode(mode);
    return std::exchange(dc.st.bkMode, mode);
  });
}
int GetBkMode(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.st.bkMode; });
}
int SetROP2(HDC hdc, int rop2) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) {
    // The R2_ codes run without gaps from R2_BLACK (1) to R2_WHITE (16), so two comparisons cover
    // them.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    if (dc.meta) dc.meta->SetROP2(rop2);
    return std::exchange(dc.st.rop2, rop2);
  });
}
int GetROP2(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.st.rop2; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) {
    // The range takes in BLACKONWHITE, WHITEONBLACK and COLORONCOLOR, 1 to 3; HALFTONE, 4, is
    // refused.
    if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    if (dc.meta) dc.meta->SetStretchBltMode(mode);
    return std::exchange(dc.st.stretchMode, mode);
  });
}
int GetStretchBltMode(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.st.stretchMode; });
}
int SetPolyFillMode(HDC hdc, int mode) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    if (dc.meta) dc.meta->SetPolyFillMode(mode);
    return std::exchange(dc.st.polyFillMode, mode);
  });
}
int GetPolyFillMode(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.st.polyFillMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  // The flags are stored unchecked. A result of 0 may be a failure or the default alignment, since
  // TA_LEFT, TA_TOP and TA_NOUPDATECP are all 0.
  return WithDC(hdc, UINT(0), [&](DeviceContext& dc) {
    if (dc.meta) dc.meta->SetTextAlign(align);
    return std::exchange(dc.st.textAlign, align);
  });
}
UINT GetTextAlign(HDC hdc) {
  return WithDC(hdc, UINT(0), [](DeviceContext& dc) { return dc.st.textAlign; });
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  return WithDC(hdc, DWORD(0), [&](DeviceContext& dc) {
    // The origin is stored at full width; only the returned old value is cut to 16 bits a part.
    POINT old = std::exchange(dc.st.brushOrg, POINT{x, y});
    return Pack(old.x, old.y);
  });
}
DWORD GetBrushOrg(HDC hdc) {
  return WithDC(hdc, DWORD(0),
                [](DeviceContext& dc) { return Pack(dc.st.brushOrg.x, dc.st.brushOrg.y); });
}

// Mapping.

int SetMapMode(HDC hdc, int mode) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) {
    if (dc.meta) dc.meta->SetMapMode(mode);
    return dc.st.mapping.SetMode(mode);
  });
}
int GetMapMode(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.st.mapping.Mode(); });
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    // The old origin must be read before the mapping changes. A caller that does not want it
    // passes null.
    if (old) *old = dc.st.mapping.WindowOrg();
    if (dc.meta) dc.meta->SetWindowOrg(x, y);
    dc.st.mapping.SetWindowOrg(x, y);
    return TRUE;
  });
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT out) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (out) *out = dc.st.mapping.WindowOrg();
    return TRUE;
  });
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (old) *old = dc.st.mapping.ViewportOrg();
    if (dc.meta) dc.meta->SetViewportOrg(x, y);
    dc.st.mapping.SetViewportOrg(x, y);
    return TRUE;
  });
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT out) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (out) *out = dc.st.mapping.ViewportOrg();
    return TRUE;
  });
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE old) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (old) *old = dc.st.mapping.WindowExt();
    if (dc.meta) dc.meta->SetWindowExt(cx, cy);
    // This groups as (SetWindowExt || meta) ? TRUE : FALSE. On a metafile DC the call succeeds
    // even if the mapping refuses the extent, because it has been recorded. The mapping call must
    // stay on the left: with `dc.meta` first, the short circuit would skip it on a metafile DC.
    return dc.st.mapping.SetWindowExt(cx, cy) || dc.meta ? TRUE : FALSE;
  });
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE out) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (out) *out = dc.st.mapping.WindowExt();
    return TRUE;
  });
}
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE old) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (old) *old = dc.st.mapping.ViewportExt();
    if (dc.meta) dc.meta->SetViewportExt(cx, cy);
    // The same rule as in SetWindowExtEx, with the same need to keep the mapping call first.
    return dc.st.mapping.SetViewportExt(cx, cy) || dc.meta ? TRUE : FALSE;
  });
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE out) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (out) *out = dc.st.mapping.ViewportExt();
    return TRUE;
  });
}

// The packed forms give the old values in two 16-bit words, as on the
// target; the Ex forms keep all 32 bits.
DWORD SetWindowOrg(HDC hdc, int x, int y) {
  POINT old{};
  // Going through the Ex form keeps the recording in one place. An old x of 40000 comes back as
  // the word 0x9C40, which reads as -25536 when taken as signed, and 0 can mean either failure or
  // an old origin of (0, 0).
  return SetWindowOrgEx(hdc, x, y, &old) ? Pack(old.x, old.y) : 0;
}
DWORD GetWindowOrg(HDC hdc) {
  POINT p{};
  return GetWindowOrgEx(hdc, &p) ? Pack(p.x, p.y) : 0;
}
DWORD SetViewportOrg(HDC hdc, int x, int y) {
  POINT old{};
  return SetViewportOrgEx(hdc, x, y, &old) ? Pack(old.x, old.y) : 0;
}
DWORD GetViewportOrg(HDC hdc) {
  POINT p{};
  return GetViewportOrgEx(hdc, &p) ? Pack(p.x, p.y) : 0;
}
DWORD SetWindowExt(HDC hdc, int cx, int cy) {
  SIZE old{};
  // An old extent of 100 by 200 comes back as 0x00C80064.
  return SetWindowExtEx(hdc, cx, cy, &old) ? Pack(old.cx, old.cy) : 0;
}
DWORD GetWindowExt(HDC hdc) {
  SIZE s{};
  return GetWindowExtEx(hdc, &s) ? Pack(s.cx, s.cy) : 0;
}
DWORD SetViewportExt(HDC hdc, int cx, int cy) {
  SIZE old{};
  return SetViewportExtEx(hdc, cx, cy, &old) ? Pack(old.cx, old.cy) : 0;
}
DWORD GetViewportExt(HDC hdc) {
  SIZE s{};
  return GetViewportExtEx(hdc, &s) ? Pack(s.cx, s.cy) : 0;
}

DWORD OffsetWindowOrg(HDC hdc, int dx, int dy) {
  return WithDC(hdc, DWORD(0), [&](DeviceContext& dc) {
    // The recorder gets the offset itself, not the origin it leads to, so on playback it applies
    // to whatever origin is then in force.
    POINT old = dc.st.mapping.WindowOrg();
    if (dc.meta) dc.meta->OffsetWindowOrg(dx, dy);
    dc.st.mapping.OffsetWindowOrg(dx, dy);
    return Pack(old.x, old.y);
  });
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    // A count of 0 succeeds even with a null array. Bad arguments are refused before the loop, so
    // no point is left half converted.
    if (count < 0 || (count > 0 && !points)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = dc.st.mapping.ToDevice(points[i]);
    return TRUE;
  });
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) {
    if (count < 0 || (count > 0 && !points)) return FALSE;
    // Converted in place, point by point, with the inverse of the mapping that LPtoDP uses.
    for (int i = 0; i < count; ++i) points[i] = dc.st.mapping.ToLogical(points[i]);
    return TRUE;
  });
}

}  // extern "C"

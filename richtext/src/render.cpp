// Drawing a rich text from its baseline's left end, rotated by the text
// state's orientation, measuring on a separate information context when one
// is given (a printer's) and placing each character at its advance there.
#include <texlo.h>

#include "font_cache.h"
#include "runs.h"

namespace texlo {
namespace {

// A font selected into a device context for the life of the object.
class SelectedFont {
 public:
  // Leaves either a font that is selected and owned, or font_ at 0 with nothing to undo. A null
  // device context gives the second state.
  SelectedFont(HDC dc, RTFTextState& ts, short angle) : dc_(dc) {
    if (!dc_ || !(font_ = MakeFont(ts, angle))) return;
    old_ = SelectFont(dc_, font_);
    if (!old_) {
      DeleteFont(font_);
      font_ = 0;
    }
  }
  ~SelectedFont() {
    if (!font_) return;
    // The old font goes back first, because GDI does not properly delete a font that is still
    // selected.
    SelectFont(dc_, old_);
    DeleteFont(font_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
  bool ok() const { return font_ != 0; }

 private:
  HDC dc_;
  HFONT font_ = 0;
  HGDIOBJ old_ = 0;
};

void DrawRun(RunRecord* run, RTFTextState* ts, short, char) {
  if (run->length == 0) return;
  const bool distinct = DistinctIc(run);
  const short angle = ts->orientation;
  SelectedFont onDc(run->dc, *ts, angle);
  if (!onDc.ok()) return;
  // Without a distinct information context this object stays empty on purpose, and its ok() is not
  // consulted.
  SelectedFont onIc(distinct ? run->ic : HDC(), *ts, angle);
  if (distinct && !onIc.ok()) return;

  const int off = HALFPITCHTOLP(run->dc, ts->offset);
  // The shift is turned from the origin, so it is a plain integer vector. Subtracting the same
  // vector at the end brings the pen back to the baseline with no rounding left over.
  const POINT raised = Rotated(POINT{0, 0}, 0, off, angle);
  run->pen.x += raised.x;
  run->pen.y += raised.y;
  SetTextColor(run->dc, ts->color);
  if (distinct) {
    // Widths come from the information context and glyphs go to the drawing one, so placing
    // characters singly keeps the spacing of the measured device.
    for (int i = 0; i < run->length; ++i) {
      // With TA_UPDATECP, set before the read, text output starts at the current position and
      // ignores the coordinates passed to ExtTextOut.
      MoveTo(run->dc, run->pen.x, run->pen.y);
      const int w = static_cast<short>(LOWORD(GetTextExtent(run->ic, &run->chars[i], 1)));
      ExtTextOut(run->dc, run->pen.x, run->pen.y, 0, nullptr, &run->chars[i], 1, nullptr);
      run->pen = Rotated(run->pen, w, 0, angle);
    }
  } else {
    MoveTo(run->dc, run->pen.x, run->pen.y);
    const int w = static_cast<short>(LOWORD(GetTextExtent(run->dc, run->chars, run->length)));
    ExtTextOut(run->dc, run->pen.x, run->pen.y, 0, nullptr, run->chars,
               static_cast<UINT>(run->length), nullptr);
    run->pen = Rotated(run->pen, w, 0, angle);
  }
  run->pen.x -= raised.x;
  run->pen.y -= raised.y;
}

}  // namespace
}  // namespace texlo

extern "C" {

short RTFRENDERBASELEFTALIGNEDEX(HDC dc, HDC ic, POINT start, LPCSTR text, RTFTextState* ts,
                                 short flag) {
  texlo::CacheLevel level;
  if (dc) SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
  texlo::RunRecord* run = texlo::NewRunRecord(dc, ic, texlo::DrawRun);
  if (!run) return RTFERR_NOMEMORY;
  // DrawRun advances this pen, so each run begins where the previous one ended.
  run->pen = start;
  const short r = texlo::ReadRuns(run, text, ts, flag);
  texlo::FreeRunRecord(run);
  return r;
}

short RTFRENDEREX(HDC dc, HDC ic, POINT reference, LPCSTR text, WORD alignment, RTFTextState* ts,
                  RTFExtentMetrics* metrics, RECT* rect, POINT* quad, short flag) {
  POINT start;
  // Measuring turns the reference point and alignment into the baseline start. Its errors return
  // before anything is drawn, whereas the drawing pass puts out runs as it meets them.
  const short r = RTFGETEXTENTSEX(dc, ic, reference, text, alignment, ts, flag, metrics, rect,
                                  quad, &start);
  if (r) return r;
  return RTFRENDERBASELEFTALIGNEDEX(dc, ic, start, text, ts, flag);
}

}  // extern "C"

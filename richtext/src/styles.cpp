// The styles a text's runs share: which styles some run has and some has
// not, and the offset, colour, face, size and family common to all.
#include <texlo.h>

#include <cstring>

#include "runs.h"

namespace texlo {
namespace {

// StyleRun sets one of these bits when a later run departs from the first, and nothing clears it.
// RTFGETTEXTSTYLES turns each set bit into a marker value in the answer.
enum Differs : BYTE { kOffset = 1, kColor = 2, kFace = 4, kSize = 8, kFamily = 16 };

void StyleRun(RunRecord* run, RTFTextState* ts, short, char) {
  // A run without characters shows no formatting, so it must not count as having or lacking a
  // style.
  if (run->length == 0) return;
  RTFTextStyles& s = run->styles;
  // The flags gather over the runs: a bold run and then a plain one leave both RTFTS_BOLD and
  // RTFTS_NOTBOLD set, which means mixed.
  s.flags |= (ts->style & RTFS_BOLD) ? RTFTS_BOLD : RTFTS_NOTBOLD;
  s.flags |= (ts->style & RTFS_ITALIC) ? RTFTS_ITALIC : RTFTS_NOTITALIC;
  s.flags |= (ts->style & RTFS_UNDERLINE) ? RTFTS_UNDERLINE : RTFTS_NOTUNDERLINE;
  s.flags |= ts->offset ? RTFTS_OFFSET : RTFTS_NOOFFSET;
  if (run->first) {
    s.offset = ts->offset;
    s.color = ts->color;
    std::memcpy(s.face, ts->face, sizeof s.face);
    s.face[sizeof s.face - 1] = 0;
    s.size = ts->fontSize;
    s.pitchAndFamily = ts->pitchAndFamily;
    return;
  }
  if (s.offset != ts->offset) run->differs |= kOffset;
  if (s.color != ts->color) run->differs |= kColor;
  // The last byte is left out because the stored copy had it overwritten with the terminator.
  if (std::strncmp(s.face, ts->face, sizeof s.face - 1) != 0) run->differs |= kFace;
  if (s.size != ts->fontSize) run->differs |= kSize;
  if (s.pitchAndFamily != ts->pitchAndFamily) run->differs |= kFamily;
}

}  // namespace
}  // namespace texlo

extern "C" {

short RTFGETTEXTSTYLES(LPCSTR text, RTFTextState* ts, short flag, RTFTextStyles* styles) {
  if (!styles) return 0;
  texlo::CacheLevel level;
  texlo::RunRecord* run = texlo::NewRunRecord(HDC(), HDC(), texlo::StyleRun);
  if (!run) return RTFERR_NOMEMORY;
  const short r = texlo::ReadRuns(run, text, ts, flag);
  if (r == 0) {
    // The markers go into a copy, and the caller's structure is written only after a read without
    // error. Sizes 24 and then 28 set kSize, so the size answered is -32767.
    RTFTextStyles s = run->styles;
    s.reserved = 0;
    if (run->differs & texlo::kOffset) s.offset = -32767;
    if (run->differs & texlo::kColor) s.color = 0xFFFFFFFFUL;
    if (run->differs & texlo::kFace) s.face[0] = 0;
    if (run->differs & texlo::kSize) s.size = -32767;
    if (run->differs & texlo::kFamily) s.pitchAndFamily = 0xFF;
    *styles = s;
  }
  texlo::FreeRunRecord(run);
  return r;
}

}  // extern "C"

// Collecting a text's runs: plain characters gathered until the formatting
// changes, or up to a ".", "e" or "E", and handed to a per-run procedure
// with a text-state copy that follows the formatting.
#ifndef TEXLO_RUNS_H
#define TEXLO_RUNS_H

#include <texlo.h>

namespace texlo {

struct RunRecord;

// Called for every run (empty ones too) with the event that ended it and,
// for a run ended by a plain character, that character.
typedef void (*RunProc)(RunRecord* run, RTFTextState* ts, short code, char c);

struct RunRecord {
  HDC dc;
  HDC ic;  // the information context, or 0
  char chars[512];
  int length;
  RTFExtentMetrics* metrics;
  RunProc proc;
  bool first;  // until the first non-empty run
  POINT pen;
  RTFTextStyles styles;
  BYTE differs;  // which styles fields the runs do not share
};

// A run holds at most this many characters; a longer stretch of plain
// characters is handed on in pieces.
constexpr int kMaxRun = 511;

// A zero-filled run record through the memory checker, or null.
RunRecord* NewRunRecord(HDC dc, HDC ic, RunProc proc);
void FreeRunRecord(RunRecord* run);

// Reads the text with the run collector, from a copy of the caller's state
// (a null state is the default one).
short ReadRuns(RunRecord* run, LPCSTR text, const RTFTextState* ts, short flag);

// A shift (dx, dy) turned by an angle in tenths of a degree and added to
// the point; each coordinate rounded by adding 0.5 and truncating.
POINT Rotated(POINT p, int dx, int dy, int angle);

// The information context a run is measured on: a distinct one when given.
inline bool DistinctIc(const RunRecord* run) { return run->ic && run->ic != run->dc; }

// Closes a cache level it opened, on every path.
class CacheLevel {
 public:
  CacheLevel() { RTFINITFONTCACHE(); }
  ~CacheLevel() { RTFTERMFONTCACHE(); }
  CacheLevel(const CacheLevel&) = delete;
  CacheLevel& operator=(const CacheLevel&) = delete;
};

}  // namespace texlo

#endif  // TEXLO_RUNS_H

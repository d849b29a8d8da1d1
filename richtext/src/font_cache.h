// Fonts for the runs of a text, kept while a cache level is open: runs
// change fonts often, and a label is measured and drawn many times.
#ifndef TEXLO_FONT_CACHE_H
#define TEXLO_FONT_CACHE_H

#include <texlo.h>

namespace texlo {

// The font of a text state at an angle in tenths of a degree. A size of 0
// becomes 24 in the state. 0 when the font cannot be made.
HFONT MakeFont(RTFTextState& ts, short angle);
// SelectObject that keeps the cache's count of where each font is selected.
HGDIOBJ SelectFont(HDC dc, HGDIOBJ object);
// Deletes a font the cache does not hold; a cached one stays.
void DeleteFont(HFONT font);

}  // namespace texlo

#endif  // TEXLO_FONT_CACHE_H

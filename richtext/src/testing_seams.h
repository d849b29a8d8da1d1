// What the tests see of the library's global state.
#ifndef TEXLO_TESTING_SEAMS_H
#define TEXLO_TESTING_SEAMS_H

#include <windows.h>

namespace texlo::testing {

// The open cache levels, the cached fonts and how many of them are selected
// into some device context.
int FontCacheLevels();
int CachedFonts();
int SelectedCachedFonts();
// Whether the font is one the cache holds.
bool IsCachedFont(HFONT font);
// Forgets the cache (its fonts are deleted) and its levels.
void ResetFontCache();

}  // namespace texlo::testing

#endif  // TEXLO_TESTING_SEAMS_H

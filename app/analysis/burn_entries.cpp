// Which colour-table entries the burnt planes take over, and the pixel
// values that must move off them.
#include "overlay_files.h"

namespace overlay {

bool IsUniqueEntry(const WORD* table, int i, int count) {
  for (int j = 0; j < count; ++j)
    if (j != i && table[j] == table[i]) return false;
  return true;
}

WORD PickEntries(const DWORD* counts, const WORD* table, int numColors, int n, short* entries) {
  // A short table cannot give every plane an entry of its own.
  if (n > numColors) return kBurnPaletteError;
  int found = 0;
  // Unused values first, each naming a palette entry no other value shares;
  // the top five stay the system's.
  for (int v = 0; v <= 250 && v < numColors && found < n; ++v)
    if (!counts[v] && IsUniqueEntry(table, v, numColors)) entries[found++] = short(v);
  for (int g = numColors - 1; g >= 0 && found < n; --g) {
    bool clash = false;
    for (int i = 0; i < found && !clash; ++i)
      clash = entries[i] == g || table[entries[i]] == table[g];
    if (!clash) entries[found++] = short(g);
  }
  if (found < n)
    for (int i = 0; i < n; ++i) entries[i] = short(numColors - 1 - i);
  return 0;
}

void BuildRemap(const WORD* table, int numColors, const short* entries,
                const WORD* paletteIndex, const short* nearest, int n, BYTE* remap) {
  for (int v = 0; v < 256; ++v) {
    int value = v;
    // Values beyond the table name no colour: they stay as they are.
    if (v < numColors)
      for (int i = 0; i < n; ++i)
        if (value == entries[i] || (value < numColors && table[value] == paletteIndex[i]))
          value = nearest[i];
    remap[v] = BYTE(value);
  }
}

}  // namespace overlay

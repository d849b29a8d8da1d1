// Writing the owner's font and colour tables as a text's own \fonttbl and
// \colortbl groups. A null table is written as an empty one.
#include <texlo.h>

extern "C" {

short RTFWRITEFONTTABLE(RTFOutputState* out, RTFFontTable* table) {
  short r = RTFWRITE(out, RTFE_BEGINGROUP, 0);
  if (!r) r = RTFWRITE(out, RTFE_FONTTBL, 0);
  if (table) {
    // The entries up to the first free one: the text's own numbers are the
    // table's indexes.
    for (short i = 0; !r && i < 8 && table->entries[i].face[0]; ++i) {
      const RTFFontEntry& entry = table->entries[i];
      char face[32];
      for (int n = 0; n < 32; ++n) face[n] = n < 31 ? entry.face[n] : 0;
      r = RTFWRITE(out, RTFE_FONT, i);
      if (!r) r = RTFWRITE(out, RTFE_FAMILY, entry.pitchAndFamily);
      if (!r) r = RTFWRITESTRING(out, face);
      if (!r) r = RTFWRITE(out, RTFE_CHAR, ';');
    }
  }
  if (!r) r = RTFWRITE(out, RTFE_ENDGROUP, 0);
  return r;
}

short RTFWRITECOLORTABLE(RTFOutputState* out, RTFColorTable* table) {
  short r = RTFWRITE(out, RTFE_BEGINGROUP, 0);
  if (!r) r = RTFWRITE(out, RTFE_COLORTBL, 0);
  if (!r && table && table->color != RTF_FREECOLOR) {
    const DWORD color = table->color;
    r = RTFWRITE(out, RTFE_RED, color & 0xFF);
    if (!r) r = RTFWRITE(out, RTFE_GREEN, (color >> 8) & 0xFF);
    if (!r) r = RTFWRITE(out, RTFE_BLUE, (color >> 16) & 0xFF);
    if (!r) r = RTFWRITE(out, RTFE_CHAR, ';');
  }
  if (!r) r = RTFWRITE(out, RTFE_ENDGROUP, 0);
  return r;
}

}  // extern "C"

// The owner's font table: eight faces with their pitch and family, and the
// font numbers of an incoming fragment they stand for.
#include <qzsupport.h>
#include <texlo.h>

#include "face_name.h"

namespace texlo {

// The loop stops at n = 31 at the latest, so the zero fits: a face of 40 characters leaves 31 and
// the zero in to[31]. Bytes after the zero keep their old values, so compare the results as
// strings.
void CopyFace(char (&to)[kFaceBytes], LPCSTR face) {
  int n = 0;
  if (face)
    for (; n < kFaceBytes - 1 && face[n]; ++n) to[n] = face[n];
  to[n] = 0;
}

namespace {

constexpr short kEntries = 8;

// The entry's face as a terminated text, whatever the caller left in it.
bool SameFace(const RTFFontEntry& entry, const char (&face)[kFaceBytes]) {
  char stored[kFaceBytes];
  // CopyFace reads at most 31 bytes of the entry, so a face stored without a zero is not read past
  // its end, and it is cut just as the key was.
  CopyFace(stored, entry.face);
  return QZStrICmp(stored, face) == 0;
}

short Lookup(const RTFFontTable* table, const char (&face)[kFaceBytes]) {
  for (short i = 0; i < kEntries; ++i)
    if (SameFace(table->entries[i], face)) return i;
  return -1;
}

// An empty face marks a free entry. The first one is filled, and -1 means all eight are taken.
// Duplicates are not looked for here, and mergeIndex stays as it was.
short Add(RTFFontTable* table, BYTE pitchAndFamily, const char (&face)[kFaceBytes]) {
  for (short i = 0; i < kEntries; ++i) {
    RTFFontEntry& entry = table->entries[i];
    if (entry.face[0] == 0) {
      CopyFace(entry.face, face);
      entry.pitchAndFamily = pitchAndFamily;
      return i;
    }
  }
  return -1;
}

// The pitch and family count only for a new entry; a face found in the table keeps the ones it
// has.
short LookupOrAdd(RTFFontTable* table, BYTE pitchAndFamily, const char (&face)[kFaceBytes]) {
  const short found = Lookup(table, face);
  return found >= 0 ? found : Add(table, pitchAndFamily, face);
}

}  // namespace
}  // namespace texlo

using texlo::CopyFace;
using texlo::kFaceBytes;

extern "C" {

short RTFCLEARFONTTABLE(RTFFontTable* table) {
  if (!table)
    return 0;
  for (RTFFontEntry& entry : table->entries) {
    for (char& c : entry.face) c = 0;
    entry.pitchAndFamily = 0;
    entry.mergeIndex = RTF_NOMERGE;
  }
  return 0;
}

short RTFLOOKUPFONT(RTFFontTable* table, LPCSTR face) {
  if (!table) return -1;
  char key[kFaceBytes];
  CopyFace(key, face);
  return texlo::Lookup(table, key);
}

short RTFADDFONT(RTFFontTable* table, BYTE pitchAndFamily, LPCSTR face) {
  if (!table) return -1;
  char key[kFaceBytes];
  CopyFace(key, face);
  return texlo::Add(table, pitchAndFamily, key);
}

short RTFLOOKUPORADDFONT(RTFFontTable* table, BYTE pitchAndFamily, LPCSTR face) {
  if (!table) return -1;
  char key[kFaceBytes];
  CopyFace(key, face);
  return texlo::LookupOrAdd(table, pitchAndFamily, key);
}

short RTFADDFONTTOBEMERGED(RTFFontTable* table, BYTE pitchAndFamily, LPCSTR face,
                           short mergeIndex) {
  if (!table) return -1;
  char key[kFaceBytes];
  CopyFace(key, face);
  const short i = texlo::LookupOrAdd(table, pitchAndFamily, key);
  // An entry stands for one fragment number only. If numbers 3 and 5 name the same face, 3 is
  // recorded and the call for 5 returns -1, leaving 3 in place.
  if (i < 0 || table->entries[i].mergeIndex != RTF_NOMERGE) return -1;
  table->entries[i].mergeIndex = mergeIndex;
  return 0;
}

// Maps a fragment's font number to the index of the entry that recorded it; MergeEvent writes that
// index in place of the number.
short RTFLOOKUPFONTINDEX(RTFFontTable* table, short mergeIndex) {
  if (!table) return -1;
  for (short i = 0; i < 8; ++i)
    if (table->entries[i].mergeIndex == mergeIndex) return i;
  return -1;
}

}  // extern "C"

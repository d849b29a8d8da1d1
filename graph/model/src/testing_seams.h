// Test-only access to the object model's library-wide state: the two report
// switches and the type registry.
#ifndef GP_MODEL_TESTING_SEAMS_H
#define GP_MODEL_TESTING_SEAMS_H

#include <gp_model.h>

namespace lorva::testing {

// Warning on, the memory message not yet shown, and the registry holding
// the library's own entries again.
void ResetLibraryState();
// Installs an entry for a type 1..12 (null removes it); the previous one.
const GPTypeEntry* SetTypeEntry(WORD type, const GPTypeEntry* entry);
// The library's own entries only.
void RestoreTypeEntries();
// The default page size back to 8500 x 11000 (part of ResetLibraryState).
void ResetPageDefaults();
// No clipboard page, defaults pages, excluded colour or scratch worksheet
// (part of ResetLibraryState; nothing is freed).
void ResetLibraryPages();
HGLOBAL ClipboardPage();
// GPDefaultUnit reads WIN.INI again on its next call.
void ResetDefaultUnit();
// No gallery page and no user (nothing is freed); the use count.
void ResetGallery();
WORD GalleryUsers();
// No axis walk running (part of ResetLibraryState).
void ResetAxisWalk();
// The 2D, 3D and pie graph counters back to 1 (part of ResetLibraryState).
void ResetReadyMadeCounters();
// Records locked through GPLockObject since the start.
unsigned ObjectLocks();

}  // namespace lorva::testing

#endif  // GP_MODEL_TESTING_SEAMS_H

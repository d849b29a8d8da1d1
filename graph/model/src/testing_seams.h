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
// Records locked through GPLockObject since the start.
unsigned ObjectLocks();

}  // namespace lorva::testing

#endif  // GP_MODEL_TESTING_SEAMS_H

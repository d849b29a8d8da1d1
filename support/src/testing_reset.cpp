/*
 * In testing builds, one call runs the areas' resets in turn; ResetDisplayStyle is reached through
 * ResetWindowHelpers.
 */
#include <qz_testing.h>

#ifdef QZ_TESTING
#include "state_reset.h"

void qz::testing::ResetModuleState() {
  detail::ResetProfileState();
  detail::ResetDiagnosticState();
  detail::ResetSignalState();
  detail::ResetTokenState();
  detail::ResetBaseDirectory();
  detail::ResetBoxSeam();
  detail::ResetMessageBoxState();
  detail::ResetHelpState();
  detail::ResetWindowHelpers();
}
#endif

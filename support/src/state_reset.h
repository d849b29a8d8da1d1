// Each area's test-only reset of its per-module state.
#ifndef QZ_STATE_RESET_H
#define QZ_STATE_RESET_H

namespace qz::detail {

void ResetProfileState();
void ResetDiagnosticState();
void ResetSignalState();
void ResetTokenState();
void ResetBaseDirectory();
void ResetBoxSeam();
void ResetMessageBoxState();
void ResetHelpState();
void ResetWindowHelpers();
void ResetDisplayStyle();

}  // namespace qz::detail

#endif  // QZ_STATE_RESET_H

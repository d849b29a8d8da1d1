// The build of the support library a module carries. Every function exists
// in every build; only the behaviours in this record differ, chosen with
// `if constexpr (qz::kBuild.…)`.
#ifndef QZ_BUILD_H
#define QZ_BUILD_H

#ifndef QZ_BUILD
#error "QZ_BUILD must name the support library build (set by support/CMakeLists.txt)"
#endif

namespace qz {

enum class BuildId { Older = 1, Program = 2, V039 = 3, Formiq = 4, Percio = 5, V041 = 6 };

// Where the diagnostic switches are read from.
enum class DiagnosticSwitches {
  WinIniQuiet,  // WIN.INI [Development] "Quiet" and "UseAUX"
  QuorelIni,    // QUOREL.INI [Development] "AUXprintf" and "AUXprintf.AUX"
  None,         // diagnostics are off; AUXprintf returns 0 at once
};

struct BuildTraits {
  BuildId id;
  bool helpStatePerTask;  // false: per module
  DiagnosticSwitches diagnostics;
  bool errorHistory;
  // IDENTIFYDLLVERSION with no destination: 0, or the version word.
  bool identifyWithoutDestinationGivesVersion;
  bool hasIdentifyExport;
  bool baseDirectoryRootRule;
};

inline constexpr BuildTraits kBuilds[] = {
    {BuildId::Older, false, DiagnosticSwitches::WinIniQuiet, false, false, true, true},
    {BuildId::Program, false, DiagnosticSwitches::WinIniQuiet, false, false, false, true},
    {BuildId::V039, false, DiagnosticSwitches::QuorelIni, false, true, true, true},
    {BuildId::Formiq, false, DiagnosticSwitches::None, false, true, true, false},
    {BuildId::Percio, false, DiagnosticSwitches::None, false, true, true, true},
    {BuildId::V041, true, DiagnosticSwitches::QuorelIni, true, true, true, true},
};

inline constexpr const BuildTraits& kBuild = kBuilds[QZ_BUILD - 1];
static_assert(static_cast<int>(kBuild.id) == QZ_BUILD);

}  // namespace qz

#endif  // QZ_BUILD_H

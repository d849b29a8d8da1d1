// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"

// --- Calibration block (replaced by the calibration code) ---

// A new record is zero-filled, which is all the workspace relies on until
// the calibration code sets the real spatial defaults.
extern "C" void InitSpatialCalibration(CalibrationData FAR*) {}

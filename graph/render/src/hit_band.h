// The hit shape of a line between two page points, shared by Line objects
// and whatever else is hit along a line (an axis side on a 3D box edge).
#ifndef LORVA_HIT_BAND_H
#define LORVA_HIT_BAND_H

#include <gp_model.h>

namespace lorva::render {

// A sloped line is hit inside a band 150 page units wide on each side of
// it (shape 4, the record's polygon block); a level or upright one in its
// extent, widened across it (shape 1, the block freed). The extent is the
// caller's, already holding both points.
void HitBand(LPGPOBJECT rec, POINT16 a, POINT16 b);

}  // namespace lorva::render

#endif

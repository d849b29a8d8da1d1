// The 3D projection of the drawing context: a view set once in floating
// point, then every point projected in 32-bit fixed point (1024 = 1.0) and
// fitted into the target rectangle.
#include <cmath>

#include <gp_render.h>

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Truncates toward zero into 1024ths: 0.5 gives 512 and -0.0005 gives 0. NaN becomes 0 and values
// beyond 32 bits stick at the nearest limit, since converting them to LONG would be undefined.
LONG Fixed(long double v) {
  long double f = std::trunc(v * 1024.0L);
  if (!(f == f)) return 0;
  if (f > 2147483647.0L) return 0x7FFFFFFF;
  if (f < -2147483648.0L) return LONG(0x80000000);
  return LONG(f);
}

// Saturates rather than wraps, so a point far outside stays on its own side of the drawing.
short Clamp16(long long v) {
  return v > 0x7FFF ? short(0x7FFF) : v < -0x8000 ? short(-0x8000) : short(v);
}

// Without a 3D view the first coordinate is dropped and the other two pass through. The products
// are formed in 64 bits, because a 32-bit coordinate times a coefficient of up to 1024 would
// overflow a LONG.
POINT16 Project(const GPDrawContext FAR* c, long long a, long long b, long long cc) {
  if (!c->on3D) return {Clamp16(b), Clamp16(cc)};
  // The coefficients come from an arctangent, which cannot tell an azimuth from its opposite;
  // negating a and b supplies the missing half turn.
  if (c->mirrored) {
    a = -a;
    b = -b;
  }
  const LONG* k = c->coeff;
  long long distance = c->distance ? c->distance : 1;
  // Depth toward the eye as a share of its distance, in 1024ths. At q = 0 the divisor is 1024,
  // which just cancels the coefficients' scale; a larger q shrinks it and enlarges the point.
  long long q = (cc * k[7] + (a * k[4] - b * k[5])) / distance;
  // A point at the eye's distance would divide by zero.
  long long d = 1024 - q;
  if (d == 0) d = 1;
  long long x = (b * k[0] - a * k[2]) / d;
  long long y = (cc * k[6] - b * k[1] - a * k[3]) / d;
  return {Clamp16(x), Clamp16(y)};
}

short Fit(long long v, short projectedCentre, short projectedSize, short targetSize, short targetCentre) {
  // A cube projected to a line or a point: everything at the target's centre.
  if (projectedSize == 0) return targetCentre;
  // For example, 150 in a projection centred on 100 and 200 wide lands at 50 * 400 / 200 = 100
  // from the centre of a target 400 wide. Multiplying before dividing keeps the precision.
  return Clamp16((v - projectedCentre) * targetSize / projectedSize + targetCentre);
}

}  // namespace

// Non-finite angles are left alone; far ones are reduced at once, so the
// loop always ends.
void GPWrapAngle(long double FAR* angle, long double low, long double high) {
  if (!angle || !std::isfinite(*angle)) return;
  long double span = high - low;
  // An empty, reversed or NaN range has no step that could bring the angle inside.
  if (!(span > 0)) return;
  // fmod keeps the sign of its dividend, so the result may still lie below low; the loops below
  // then correct it. Both ends count as inside, so an angle equal to high stays there.
  if (*angle < low - span || *angle > high + span) *angle = low + std::fmod(*angle - low, span);
  while (*angle < low) *angle += span;
  while (*angle > high) *angle -= span;
}

// Quadrants 1 to 4: 2.0 radians is 1.27 quarter turns, hence 2. NaN and negative angles give 1,
// and anything from three quarter turns up gives 4.
short GPQuadrant(long double angle) {
  long double q = std::floor(angle / (kPi / 2));
  if (!(q == q) || q < 0) return 1;
  return q >= 3 ? 4 : short(q) + 1;
}

short GPOctant(long double angle) {
  long double q = std::floor(angle / (kPi / 4));
  if (!(q == q) || q < 0) return 1;
  return q >= 7 ? 8 : short(q) + 1;
}

// Coefficients, distance and mirroring must be set before the corner loop, because Project reads
// them there. The fitted projections use the sizes and centres stored at the end, so a change to
// targetRect takes effect only with the next call.
void GPSet3DView(GPDrawContext FAR* c, long double azimuth, long double elevation,
                 long double perspective, const RECT16 FAR* target) {
  if (!c) return;
  c->on3D = 1;
  GPWrapAngle(&azimuth, 0, 2 * kPi);
  GPWrapAngle(&elevation, -kPi / 2, kPi / 2);
  c->azimuth = azimuth;
  c->elevation = elevation;
  if (target) c->targetRect = *target;
  long double alpha, beta;
  // With a cosine of exactly zero the quotient is undefined, so the quadrant picks the limit
  // angle; beta remains a quarter turn minus alpha in both branches.
  if (std::cos(azimuth) != 0) {
    alpha = std::atan(std::sin(azimuth) / std::cos(azimuth));
    beta = kPi / 2 - alpha;
  } else {
    short q = GPQuadrant(azimuth);
    alpha = (q == 1 || q == 3) ? kPi / 2 : -kPi / 2;
    beta = (q == 1 || q == 3) ? 0 : kPi;
  }
  LONG* k = c->coeff;
  k[0] = Fixed(std::cos(alpha));
  k[1] = Fixed(std::sin(elevation) * std::sin(alpha));
  k[2] = Fixed(std::cos(beta));
  k[3] = Fixed(std::sin(beta) * std::sin(elevation));
  k[4] = Fixed(std::cos(elevation) * std::cos(alpha));
  k[5] = Fixed(-std::cos(beta) * std::cos(elevation));
  k[6] = Fixed(std::cos(elevation));
  k[7] = Fixed(std::sin(elevation));

  if (!(perspective >= 0)) perspective = 0;  // NaN too
  if (perspective > 100) perspective = 100;
  c->perspective = perspective;
  // Half the space diagonal of a cube with edge 10000, about 8660: the distance from its centre to
  // a corner.
  const long double d = std::sqrt(3.0L * 10000.0L * 10000.0L) / 2;
  if (d != 0) {
    long double u = 1.1L / (1.1L - 1 / d);
    long double w = 100 / (100 - 1 / d);
    // A runs linearly from w at perspective 0 to u at 100, and dist reduces to A / (A - 1). That
    // puts the eye at 100 * d, about 866025, for 0 and at 1.1 * d, about 9526, for 100, so it
    // stays outside the cube's corners.
    long double A = u - (100 - perspective) * (u - w) / 100;
    long double dist = (-A / ((1 - A) * d)) * d;
    c->distance = std::isfinite(dist) ? LONG(std::trunc(dist)) : 0x7FFFFFFF;
  }
  c->mirrored = azimuth > kPi / 2 && !(azimuth > 3 * kPi / 2);

  short minX = 0x7FFF, maxX = -0x8000, minY = 0x7FFF, maxY = -0x8000;
  // The three low bits of i choose the sign of each coordinate, which visits the cube's eight
  // corners. Their bounding box is what Fit stretches onto the target.
  for (int i = 0; i < 8; ++i) {
    POINT16 p = Project(c, i & 1 ? 5000 : -5000, i & 2 ? 5000 : -5000, i & 4 ? 5000 : -5000);
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
  }
  c->projected[0] = Clamp16(long(maxX) - minX);
  c->projected[1] = Clamp16(long(maxY) - minY);
  c->projected[2] = short((long(maxX) + minX) / 2);
  c->projected[3] = short((long(maxY) + minY) / 2);
  const RECT16& t = c->targetRect;
  c->target[0] = Clamp16(long(t.right) - t.left);
  // Top minus bottom, so a rectangle whose top is the smaller number gives a negative size and Fit
  // turns the picture over.
  c->target[1] = Clamp16(long(t.top) - t.bottom);
  c->target[2] = short((long(t.right) + t.left) / 2);
  c->target[3] = short((long(t.top) + t.bottom) / 2);
}

POINT16 GPProject3D(GPDrawContext FAR* c, LONG a, LONG b, LONG cc) {
  if (!c) return {Clamp16(b), Clamp16(cc)};
  return Project(c, a, b, cc);
}

POINT16 GPProject3DFitted(GPDrawContext FAR* c, LONG a, LONG b, LONG cc) {
  if (!c) return {Clamp16(b), Clamp16(cc)};
  POINT16 p = Project(c, a, b, cc);
  if (!c->on3D) return p;
  return {Fit(p.x, c->projected[2], c->projected[0], c->target[0], c->target[2]),
          Fit(p.y, c->projected[3], c->projected[1], c->target[1], c->target[3])};
}

// Treats a flat point as lying in the plane where the first coordinate is 0.
POINT16 GPProjectPoint(GPDrawContext FAR* c, short x, short y) {
  if (!c || !c->on3D) return {x, y};
  return GPProject3DFitted(c, 0, x, y);
}

void GPFitPointsToTarget(GPDrawContext FAR* c, POINT16 FAR* points, WORD count) {
  if (!c || !points) return;
  // The view is the context's own for the fit only.
  GPDrawContext saved = *c;
  RECT16 target = c->targetRect;
  // At zero angles a point with a = 0 projects onto itself, but the cube's near face is slightly
  // enlarged, to 10048 across. In a target 1000 wide, x = 5000 therefore lands 497 from the
  // centre, not 500.
  GPSet3DView(c, 0, 0, 0, &target);
  for (WORD i = 0; i < count; ++i) points[i] = GPProject3DFitted(c, 0, points[i].x, points[i].y);
  *c = saved;
}

// A tuple's coordinates mapped once onto the plot's axes (its fourth region
// set, cells holding an axis coordinate and a range code) for the 3D
// renderers, and one such cell read back into a clip record.
#include <gp_render.h>

#include <cstdint>

namespace {

constexpr WORD kErrNoMeshValues = 0x8D81;
constexpr WORD kErrNotAGrid = 0x8D82;
constexpr WORD kErrMissingInMesh = 0x8D83;
constexpr WORD kErrMeshValue = 0x8D84;
constexpr DWORD kStatusMeshFault = 0x80;
constexpr WORD kMappedSet = 3;

WORD OwnerGraphType(const GPPlotRecord FAR* plot) {
  if (!plot || !plot->header.hOwner) return 0;
  GPObjectLock owner(plot->header.hOwner);
  if (!owner || owner->type != GPOT_GRAPH) return 0;
  return owner.as<GPGraphRecord>()->graphType;
}

// The page's status bits of a failed preparation.
DWORD StatusOf(WORD error) {
  switch (error) {
    case kErrNoMeshValues: return kStatusMeshFault | 0x30000;
    case kErrNotAGrid: return kStatusMeshFault | 0x10000;
    case kErrMissingInMesh: return kStatusMeshFault | 0x20000;
    case kErrMeshValue: return kStatusMeshFault | 0x40000;
    default: return 0;
  }
}

}  // namespace

short GPMappedFormat(const GPPlotRecord FAR* plot) {
  if (!plot) return 1;
  switch (OwnerGraphType(plot)) {
    case 2:
    case 7:
    case 8:
      return plot->plotType == 5 ? -1 : plot->plotType == 6 ? 4 : 1;
    case 3:
      return 6;
    case 1:
    case 4:
    case 5:
    case 6:
      return -1;
    default:
      return 1;
  }
}

short GPPrepareMappedTuple(GPPlotRecord FAR* plot, GPTupleRecord FAR* tuple, LPGPPAGE page) {
  if (!plot || !tuple || !(tuple->header.wFlags & GPTUPLE_DATACHANGED)) return 0;
  short format = GPMappedFormat(plot);
  GPRegionSet& mapped = tuple->sets[kMappedSet];
  WORD e = GPRegionSetConvert(&tuple->sets[0], &mapped,
                              format < 0 ? tuple->sets[0].setType : WORD(format), 2);
  if (!e) {
    const GPAxisRecord FAR* axes[3];
    for (int k = 0; k < 3; ++k) axes[k] = static_cast<const GPAxisRecord FAR*>(plot->clips[k].lockedAxis);
    e = GPRegionSetMapToAxes(&mapped, axes[0], axes[1], axes[2]);
    // Half-mapped cells would be read as coordinates next time.
    if (e) GPFreeRegionSet(&mapped);
  }
  if (!e) {
    tuple->header.wFlags &= WORD(~GPTUPLE_DATACHANGED);
    return 0;
  }
  if (page) page->dwStatus |= StatusOf(e);
  return short(GPERR_CORRUPT);
}

WORD GPDecodeMappedCell(LPCDWCELL value, LPCDWCELL mapped, GPClipRecord FAR* clip) {
  if (!clip) return GPERR_CORRUPT;
  QZREAL real{};
  if (value && DWISNUMERIC(value)) DWGETNUMERIC(value, &real);
  clip->secondValue = real;
  DWORD coordinate = 0, code = 0;
  if (!mapped || GPCellWord(mapped, 0, &coordinate) || GPCellWord(mapped, 1, &code)) {
    // A value left unmapped (missing or text) is a missing coordinate.
    clip->secondCoordinate = 0;
    clip->secondRange = 0;
    return GPERR_CORRUPT;
  }
  int32_t c = int32_t(coordinate);
  clip->secondCoordinate = short(c > 32767 ? 32767 : c < -32768 ? -32768 : c);
  clip->secondRange = short(int32_t(code));
  return 0;
}

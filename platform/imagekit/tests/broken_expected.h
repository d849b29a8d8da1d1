// The broken corpus (tests/broken/) and the status each file gives: the
// table's, or NotRecognised for the empty and one-byte files.
#ifndef IMAGEKIT_TESTS_BROKEN_EXPECTED_H
#define IMAGEKIT_TESTS_BROKEN_EXPECTED_H

#include "core/status.h"

#include <map>
#include <string>

namespace imagekit::test {

// Gives the corpus test its expected outcomes, keyed by bare file name. The test looks up each
// file it finds on disk, and one with no entry here must have a name starting with "empty." or
// "one-byte.", or the test stops. It also compares the number of files seen with the size of this
// table plus the unrecognised count, 45 + 24 = 69, so a file and its entry have to be added or
// removed together. The statuses hold under Limits::Fuzz(), and a reader run with other limits may
// refuse the same file for another reason.
inline const std::map<std::string, ReadStatus> kExpected = {
    {"rle8-run-past-row-end.bmp", ReadStatus::BadCompressed},
    {"rle8-absolute-run-past-row-end.bmp", ReadStatus::BadCompressed},
    {"rle4-delta-past-bottom.bmp", ReadStatus::BadCompressed},
    {"rle8-without-end.bmp", ReadStatus::Corrupt},
    {"huge-colours-used.bmp", ReadStatus::Corrupt},
    {"colour-table-past-end.bmp", ReadStatus::Corrupt},
    {"height-zero.bmp", ReadStatus::Corrupt},
    {"pixels-truncated.bmp", ReadStatus::Corrupt},
    {"offset-past-end.bmp", ReadStatus::Corrupt},
    {"width-40000.bmp", ReadStatus::RowTooWide},
    {"compression-jpeg.bmp", ReadStatus::Unsupported},
    {"header-size-7.bmp", ReadStatus::NotRecognised},
    {"strip-offset-past-end.tif", ReadStatus::Corrupt},
    {"strip-cut-short.tif", ReadStatus::Corrupt},
    {"looping-ifd-chain.tif", ReadStatus::Ok},  // the first page is whole
    {"lzw-garbage.tif", ReadStatus::BadCompressed},
    {"no-image-width.tif", ReadStatus::Corrupt},
    {"ifd-past-end.tif", ReadStatus::Corrupt},
    {"unknown-compression.tif", ReadStatus::Unsupported},
    {"bad-lzw-code.gif", ReadStatus::BadCompressed},
    {"truncated-after-screen.gif", ReadStatus::Corrupt},
    {"no-image.gif", ReadStatus::Corrupt},
    {"extension-runs-off-the-end.gif", ReadStatus::Corrupt},
    {"no-colour-table.gif", ReadStatus::Corrupt},
    {"line-size-too-small.pcx", ReadStatus::Corrupt},
    {"8-bit-without-palette.pcx", ReadStatus::Corrupt},
    {"truncated-data.pcx", ReadStatus::Corrupt},
    {"two-bit-four-planes.pcx", ReadStatus::Unsupported},
    {"colour-map-past-end.tga", ReadStatus::Corrupt},
    {"rle-truncated.tga", ReadStatus::Corrupt},
    {"pixels-truncated.tga", ReadStatus::Corrupt},
    {"colour-map-too-long.tga", ReadStatus::Unsupported},
    {"mapped-without-map.tga", ReadStatus::Corrupt},
    {"bad-crc.png", ReadStatus::Corrupt},
    {"huge-width.png", ReadStatus::RowTooWide},
    {"huge-height.png", ReadStatus::NoMemory},
    {"huge-both.png", ReadStatus::NoMemory},  // Corrupt within the production limits
    {"truncated-idat.png", ReadStatus::Corrupt},
    {"bad-deflate.png", ReadStatus::BadCompressed},
    {"too-little-data.png", ReadStatus::BadCompressed},
    {"bad-colour-type.png", ReadStatus::Corrupt},
    {"truncated.jpg", ReadStatus::Corrupt},
    {"bad-marker.jpeg", ReadStatus::BadCompressed},
    {"soi-only.jpe", ReadStatus::Corrupt},
    {"huffman-garbage.jpg", ReadStatus::BadCompressed},
};

// The number of empty and one-byte files (one each per extension).
constexpr size_t kBrokenUnrecognised = 24;

}  // namespace imagekit::test

#endif  // IMAGEKIT_TESTS_BROKEN_EXPECTED_H

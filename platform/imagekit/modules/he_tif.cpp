/*
 * Offers the core's TIFF reader under two listed extensions; TIF is first and so names the format.
 */
#include "modules/reader_module.h"

namespace {
constexpr const char* kExtensions[] = {"TIF", "TIFF", nullptr};
constexpr imagekit::ReaderDescriptor kDescriptor =
    imagekit::ReaderEntries<&imagekit::ReadTiff>::Describe(kExtensions, 2);
}  // namespace

extern "C" const imagekit::ReaderDescriptor* HEDESCRIBE() { return &kDescriptor; }

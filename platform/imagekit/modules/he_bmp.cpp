/*
 * Offers the core's BMP reader under three listed extensions; BMP is first and so names the
 * format.
 */
#include "modules/reader_module.h"

namespace {
constexpr const char* kExtensions[] = {"BMP", "DIB", "RLE", nullptr};
constexpr imagekit::ReaderDescriptor kDescriptor =
    imagekit::ReaderEntries<&imagekit::ReadBmp>::Describe(kExtensions, 3);
}  // namespace

extern "C" const imagekit::ReaderDescriptor* HEDESCRIBE() { return &kDescriptor; }

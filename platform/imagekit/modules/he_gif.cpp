/*
 * Offers the core's GIF reader to the manager under its one extension, which is also listed.
 */
#include "modules/reader_module.h"

namespace {
constexpr const char* kExtensions[] = {"GIF", nullptr};
constexpr imagekit::ReaderDescriptor kDescriptor =
    imagekit::ReaderEntries<&imagekit::ReadGif>::Describe(kExtensions, 1);
}  // namespace

extern "C" const imagekit::ReaderDescriptor* HEDESCRIBE() { return &kDescriptor; }

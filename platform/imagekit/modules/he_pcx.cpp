/*
 * Offers the core's PCX reader to the manager under its one extension, which is also listed.
 */
#include "modules/reader_module.h"

namespace {
constexpr const char* kExtensions[] = {"PCX", nullptr};
constexpr imagekit::ReaderDescriptor kDescriptor =
    imagekit::ReaderEntries<&imagekit::ReadPcx>::Describe(kExtensions, 1);
}  // namespace

extern "C" const imagekit::ReaderDescriptor* HEDESCRIBE() { return &kDescriptor; }

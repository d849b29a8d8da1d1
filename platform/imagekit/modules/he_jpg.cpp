// HE_JPG: JPE files open by their name; the list names JPG and JPEG only, which
// is all a retry over the list needs.
#include "modules/reader_module.h"

namespace {
constexpr const char* kExtensions[] = {"JPG", "JPEG", "JPE", nullptr};
constexpr imagekit::ReaderDescriptor kDescriptor =
    imagekit::ReaderEntries<&imagekit::ReadJpeg>::Describe(kExtensions, 2);
}  // namespace

extern "C" const imagekit::ReaderDescriptor* HEDESCRIBE() { return &kDescriptor; }

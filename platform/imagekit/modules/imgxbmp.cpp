/*
 * Offers the core's BMP writer under the type that the manager's table expects for this module.
 */
#include "modules/writer_module.h"

namespace {
constexpr imagekit::WriterDescriptor kDescriptor =
    imagekit::WriterEntries<&imagekit::WriteBmp>::Describe("BMP");
}  // namespace

extern "C" const imagekit::WriterDescriptor* IMGXDESCRIBE() { return &kDescriptor; }

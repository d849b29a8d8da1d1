/*
 * Offers the core's PCX writer under the type that the manager's table expects for this module.
 */
#include "modules/writer_module.h"

namespace {
constexpr imagekit::WriterDescriptor kDescriptor =
    imagekit::WriterEntries<&imagekit::WritePcx>::Describe("PCX");
}  // namespace

extern "C" const imagekit::WriterDescriptor* IMGXDESCRIBE() { return &kDescriptor; }

// Reading and writing large images: what the user waits for when opening
// and saving.
#include "core/codecs.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace imagekit;
using Bytes = std::vector<uint8_t>;

// Times decoding and encoding of one 4096 x 4096 24-bit picture as BMP, TIFF and JPEG, the last
// for reading only. The picture is generated once and shared; the read benchmarks first encode it
// into a file in memory, so no disk access is measured. Shared loops then run a reader or the
// writer and report a rate based on the uncompressed DIB, which makes the formats comparable.
constexpr uint32_t kSide = 4096;

// A 24-bit DIB with smooth regions and some texture, like a photograph.
const Bytes& BigDib() {
  static const Bytes dib = [] {
    DibFormat f;
    f.width = f.height = kSide;
    f.bitCount = 24;
    Bytes d(size_t(f.TotalSize()));
    auto h = f.InfoHeader();
    std::copy(h.begin(), h.end(), d.begin());
    // The pixels follow the 40-byte header directly, as a 24-bit DIB here has no colour table.
    uint8_t* px = d.data() + 40;
    for (uint32_t y = 0; y < kSide; ++y) {
      uint8_t* row = px + size_t(y) * f.RowBytes();
      for (uint32_t x = 0; x < kSide; ++x) {
        // Blue and green are slow ramps and red is a fine pattern between 96 and 159. Pixel (100,
        // 37) gets 6, 2 and ((100 ^ 37) & 63) + 96 = 97.
        row[3 * x] = uint8_t(x / 16);
        row[3 * x + 1] = uint8_t(y / 16);
        row[3 * x + 2] = uint8_t(((x ^ y) & 0x3F) + 96);
      }
    }
    return d;
  }();
  return dib;
}

Bytes Encoded(const char* type, uint16_t flags) {
  MemorySink sink;
  WriteDib(type, flags, BigDib(), sink);
  return std::move(sink.bytes());
}

Bytes BaselineJpeg() {
  DibView v;
  v.Parse(BigDib());
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // A null buffer makes libjpeg allocate and grow its own. The pointer and size are final after
  // jpeg_finish_compress, and the caller must free the memory.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = c.image_height = kSide;
  c.input_components = 3;
  // DIB pixels are stored blue first, so this lets rows go in unswapped. It must precede
  // jpeg_set_defaults, which picks the JPEG colour space from it.
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (c.next_scanline < kSide) {
    auto row = const_cast<JSAMPROW>(v.Row(c.next_scanline));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}

// Each read allocates its DIB afresh, as the kit does with a global block.
void Read(benchmark::State& state, ReadFn read, const Bytes& file) {
  for (auto _ : state) {
    std::unique_ptr<uint8_t, decltype(&std::free)> block(nullptr, &std::free);
    // The block belongs to the loop body, so its release counts in the time as well as its
    // allocation.
    DibAllocator alloc = [&](size_t n) {
      block.reset(static_cast<uint8_t*>(std::malloc(n)));
      return block.get();
    };
    MemorySource src(file);
    DibFormat format;
    if (read(src, Limits::Production(), &alloc, format) != ReadStatus::Ok) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BigDib().size()));
}

void BM_ReadBmp24(benchmark::State& state) {
  // Static, because the library may call this function several times to settle the iteration
  // count; the encoding is done once, before the timed loop.
  static const Bytes file = Encoded("BMP", 0);
  Read(state, &ReadBmp, file);
}
void BM_ReadTiffLzw24(benchmark::State& state) {
  static const Bytes file = Encoded("TIF", kWriteCompress);
  Read(state, &ReadTiff, file);
}
void BM_ReadJpegBaseline(benchmark::State& state) {
  static const Bytes file = BaselineJpeg();
  Read(state, &ReadJpeg, file);
}

void Write(benchmark::State& state, const char* type, uint16_t flags) {
  for (auto _ : state) {
    // A new sink for every pass, so the cost of growing the output is included.
    MemorySink sink;
    if (WriteDib(type, flags, BigDib(), sink) != WriteStatus::Ok) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(sink.bytes().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BigDib().size()));
}
void BM_WriteBmp24(benchmark::State& state) { Write(state, "BMP", 0); }
void BM_WriteTiffLzw24(benchmark::State& state) { Write(state, "TIF", kWriteCompress); }

BENCHMARK(BM_ReadBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTiffLzw24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpegBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTiffLzw24)->Unit(benchmark::kMillisecond);

}  // namespace

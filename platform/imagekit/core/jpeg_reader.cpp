// JPEG files through libjpeg-turbo with a source over the byte source. The
// library reports errors through error_exit, which returns by longjmp, so
// the calls into it run in guarded steps whose frames hold nothing that
// needs a destructor.
#include "core/codecs.h"
#include "core/guard.h"

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <memory>

namespace imagekit {
namespace {

// Checks for the start marker, reads the header, picks 8-bit grey or 24-bit BGR output and, when
// an allocator is given, decodes each scan line straight into its DIB row. The callbacks share one
// state block, reached through client_data: the source callback refills its buffer, and on failure
// a callback records the cause there and jumps back to the step that is running. That step returns
// false and the recorded cause becomes a status. The header step must run first, because the row
// step relies on the colour space and the DIB set up between the two.
struct JpegState {
  jpeg_error_mgr err;
  jmp_buf jump;
  jpeg_source_mgr source;
  ByteSource* src = nullptr;
  // Set just before a jump that bypasses ErrorExit; lastError stays 0 then, so these flags alone
  // tell MapError the cause.
  bool readFailed = false, truncated = false, tooManyScans = false;
  int lastError = 0;
  uint32_t maxScans = 0;
  jpeg_progress_mgr progress;
  JOCTET buffer[65536];
  // The rows step's output.
  DibBuilder* out = nullptr;
};

JpegState* StateOf(j_common_ptr c) { return static_cast<JpegState*>(c->client_data); }

void ErrorExit(j_common_ptr c) {
  JpegState* st = StateOf(c);
  st->lastError = c->err->msg_code;
  longjmp(st->jump, 1);
}
// Warnings arrive here too, so decoding goes on after damage that libjpeg can recover from, and
// nothing is printed to stderr.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr d) {
  JpegState* st = StateOf(reinterpret_cast<j_common_ptr>(d));
  int64_t got = st->src->Read(st->buffer, sizeof st->buffer);
  if (got <= 0) {
    // The data ends before the image does: no silent grey rows.
    (got < 0 ? st->readFailed : st->truncated) = true;
    longjmp(st->jump, 1);
  }
  st->source.next_input_byte = st->buffer;
  st->source.bytes_in_buffer = size_t(got);
  return TRUE;
}
// A skip may be longer than what is buffered. With n = 70000 and 500 bytes left, n drops to 69500,
// one full refill of 65536 leaves 3964, and the next refill is advanced by that much. FillInput
// does not return at the end of the data, so the loop cannot spin there.
void SkipInput(j_decompress_ptr d, long n) {
  if (n <= 0) return;
  while (size_t(n) > d->src->bytes_in_buffer) {
    n -= long(d->src->bytes_in_buffer);
    FillInput(d);
  }
  d->src->next_input_byte += n;
  d->src->bytes_in_buffer -= size_t(n);
}
void TermSource(j_decompress_ptr) {}

// Progressive files may hold any number of tiny scans; each costs a pass
// over the whole coefficient buffer.
void Progress(j_common_ptr c) {
  JpegState* st = StateOf(c);
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  // With maxScans at 1000 the jump comes once scan 1001 is being read.
  if (d->is_decompressor && d->input_scan_number > int(st->maxScans)) {
    st->tooManyScans = true;
    longjmp(st->jump, 1);
  }
}

bool GuardedHeader(jpeg_decompress_struct* d, JpegState* st) {
  // The jump target is valid only while this frame is live, so each step sets it anew, and a
  // libjpeg call that can fail must not be made between the steps.
  if (setjmp(st->jump)) return false;
  jpeg_create_decompress(d);
  d->client_data = st;
  // jpeg_create_decompress clears the struct except for err and client_data, so the source and the
  // progress monitor have to be attached after it.
  d->src = &st->source;
  d->progress = &st->progress;
  jpeg_read_header(d, TRUE);
  return true;
}

bool GuardedRows(jpeg_decompress_struct* d, JpegState* st) {
  if (setjmp(st->jump)) return false;
  jpeg_start_decompress(d);
  while (d->output_scanline < d->output_height) {
    JSAMPROW row = st->out->Row(d->output_scanline);
    jpeg_read_scanlines(d, &row, 1);
  }
  return true;
}

ReadStatus MapError(const JpegState& st) {
  if (st.readFailed) return ReadStatus::ReadError;
  if (st.truncated) return ReadStatus::Corrupt;
  if (st.tooManyScans || st.lastError == JERR_OUT_OF_MEMORY ||
      st.lastError == JERR_NO_BACKING_STORE || st.lastError == JERR_IMAGE_TOO_BIG)
    return ReadStatus::NoMemory;
  return ReadStatus::BadCompressed;
}

// Works even if jpeg_create_decompress failed, since d starts zeroed and libjpeg skips the release
// while mem is null.
struct JpegDestroyer {
  jpeg_decompress_struct* d;
  ~JpegDestroyer() { jpeg_destroy_decompress(d); }
};

}  // namespace

static ReadStatus ReadJpegUnguarded(ByteSource& src, const Limits& limits,
                                    const DibAllocator* alloc, DibFormat& format) {
  uint8_t soi[2];
  int64_t got = src.Read(soi, sizeof soi);
  if (got < 0) return ReadStatus::ReadError;
  if (got < 2 || soi[0] != 0xFF || soi[1] != 0xD8) return ReadStatus::NotRecognised;
  if (!src.Seek(0)) return ReadStatus::ReadError;

  auto st = std::make_unique<JpegState>();
  st->src = &src;
  st->maxScans = limits.maxJpegScans;
  st->source.init_source = &InitSource;
  st->source.fill_input_buffer = &FillInput;
  st->source.skip_input_data = &SkipInput;
  st->source.resync_to_restart = &jpeg_resync_to_restart;
  st->source.term_source = &TermSource;
  st->source.bytes_in_buffer = 0;
  st->source.next_input_byte = nullptr;
  st->progress.progress_monitor = &Progress;
  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&st->err);
  // jpeg_std_error fills in every handler, so these overrides must follow it.
  st->err.error_exit = &ErrorExit;
  st->err.emit_message = &EmitMessage;
  st->err.output_message = &OutputMessage;
  d.client_data = st.get();
  JpegDestroyer destroy{&d};
  if (!GuardedHeader(&d, st.get())) return MapError(*st);
  // Needs d.mem, which the header step creates, and must precede jpeg_start_decompress, which
  // allocates the coefficient buffer of a progressive file. The clamp keeps the value positive
  // where long has 32 bits.
  d.mem->max_memory_to_use = long(std::min<uint64_t>(limits.maxDibBytes, LONG_MAX));

  uint16_t bits;
  switch (d.jpeg_color_space) {
    case JCS_GRAYSCALE:
      bits = 8, d.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      bits = 24, d.out_color_space = JCS_EXT_BGR;
      break;
    default:
      return ReadStatus::Unsupported;  // CMYK, YCCK
  }
  if (ReadStatus s = CheckDimensions(d.image_width, d.image_height, bits, limits);
      s != ReadStatus::Ok)
    return s;
  format = DibFormat{};
  format.width = d.image_width;
  format.height = d.image_height;
  format.bitCount = bits;
  if (d.saw_JFIF_marker && d.X_density && d.Y_density) {
    // Unit 1 is dots per inch, 2 dots per centimetre: 72 dpi gives 2834.6 and rounds to 2835. Any
    // other unit states just an aspect ratio, and both fields become 0.
    double scale = d.density_unit == 1 ? 1 / 0.0254 : d.density_unit == 2 ? 100.0 : 0.0;
    format.xPelsPerMeter = int32_t(d.X_density * scale + 0.5);
    format.yPelsPerMeter = int32_t(d.Y_density * scale + 0.5);
  }
  if (!alloc) return ReadStatus::Ok;

  DibBuilder out;
  if (ReadStatus s = out.Begin(format, *alloc, true); s != ReadStatus::Ok) return s;
  if (bits == 8) out.SetGreyTable();
  st->out = &out;
  if (!GuardedRows(&d, st.get())) return MapError(*st);
  return ReadStatus::Ok;
}

ReadStatus ReadJpeg(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                    DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadJpegUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit

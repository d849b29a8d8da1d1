// wsprintf: the Windows formatter. Values without the `l` prefix are 16-bit
// words, so a caller's int is cut to its low word before it is shown; the
// output is bounded by the 1024-byte buffer the call is defined with.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxOutput = 1023;  // characters, plus the terminating zero

// Appends to the caller's buffer and silently drops what does not fit.
class Output {
 public:
  explicit Output(char* buf) : buf_(buf) {}
  void Put(char c) {
    if (len_ < kMaxOutput) buf_[len_++] = c;
  }
  void Put(const char* s, int n) {
    for (int i = 0; i < n; ++i) Put(s[i]);
  }
  void Pad(char c, int n) {
    for (int i = 0; i < n; ++i) Put(c);
  }
  int Finish() {
    buf_[len_] = '\0';
    return len_;
  }

 private:
  char* buf_;
  int len_ = 0;
};

struct Spec {
  bool left = false;    // '-'
  bool zero = false;    // '0'
  bool prefix = false;  // '#': 0x or 0X before a hexadecimal value
  int width = 0;
  int precision = -1;  // -1: none
  bool is_long = false;
};

// Reads a decimal field width or precision, capped so it cannot overflow.
int ReadNumber(const char*& f) {
  int n = 0;
  while (*f >= '0' && *f <= '9') {
    if (n < 10000) n = n * 10 + (*f - '0');
    ++f;
  }
  return n;
}

// Writes body (with an optional sign or prefix in front) padded to the width.
void Field(Output& out, const Spec& spec, const char* lead, const char* body, int body_len,
           bool numeric) {
  int lead_len = static_cast<int>(std::strlen(lead));
  int digits_pad = 0;
  if (numeric && spec.precision > body_len) digits_pad = spec.precision - body_len;
  int total = lead_len + digits_pad + body_len;
  int pad = spec.width > total ? spec.width - total : 0;
  // A precision on a number turns off zero padding, as in C.
  bool zero_fill = spec.zero && !spec.left && !(numeric && spec.precision >= 0);
  if (!spec.left && !zero_fill) out.Pad(' ', pad);
  out.Put(lead, lead_len);
  if (zero_fill) out.Pad('0', pad);
  out.Pad('0', digits_pad);
  out.Put(body, body_len);
  if (spec.left) out.Pad(' ', pad);
}

void Number(Output& out, const Spec& spec, uint32_t magnitude, bool negative, unsigned base,
            bool upper) {
  char digits[16];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // C prints nothing for a zero with precision 0.
  if (!(magnitude == 0 && spec.precision == 0)) {
    do {
      digits[n++] = set[magnitude % base];
      magnitude /= base;
    } while (magnitude);
  }
  char body[16];
  for (int i = 0; i < n; ++i) body[i] = digits[n - 1 - i];
  const char* lead = negative ? "-" : "";
  if (spec.prefix && base == 16) lead = upper ? "0X" : "0x";
  Field(out, spec, lead, body, n, true);
}

}  // namespace

extern "C" {

int wvsprintf(LPSTR buf, LPCSTR format, va_list args) {
  if (!buf) return 0;
  Output out(buf);
  if (!format) return out.Finish();
  const char* f = format;
  while (*f) {
    if (*f != '%') {
      out.Put(*f++);
      continue;
    }
    ++f;
    Spec spec;
    for (;; ++f) {
      if (*f == '-')
        spec.left = true;
      else if (*f == '0')
        spec.zero = true;
      else if (*f == '#')
        spec.prefix = true;
      else
        break;
    }
    spec.width = ReadNumber(f);
    if (*f == '.') {
      ++f;
      spec.precision = ReadNumber(f);
    }
    if (*f == 'l' || *f == 'L') {
      spec.is_long = true;
      ++f;
    }
    char type = *f;
    if (!type) break;  // a lone '%' at the end
    ++f;
    switch (type) {
      case 'd':
      case 'i': {
        int v = va_arg(args, int);
        int32_t value = spec.is_long ? int32_t(v) : int32_t(int16_t(v));
        uint32_t mag = value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
        Number(out, spec, mag, value < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned v = va_arg(args, unsigned);
        uint32_t value = spec.is_long ? uint32_t(v) : uint32_t(uint16_t(v));
        Number(out, spec, value, false, type == 'u' ? 10 : 16, type == 'X');
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        Spec s = spec;
        s.precision = -1;
        Field(out, s, "", &c, 1, false);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        int n = 0;
        while (s[n] && (spec.precision < 0 || n < spec.precision)) ++n;
        Field(out, spec, "", s, n, false);
        break;
      }
      default:
        // '%%' and anything unknown (floating point among them) is written
        // as it stands.
        out.Put(type);
        break;
    }
  }
  return out.Finish();
}

int wsprintf(LPSTR buf, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(buf, format, args);
  va_end(args);
  return n;
}

}  // extern "C"

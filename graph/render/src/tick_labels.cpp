// Tick labels: the ten formatters (rich text, exponents raised), their
// choice by scale type and format kind, and the label of a tick value or
// of the label column's next row.
#include <gp_render.h>
#include <qz_number.h>
#include <tabrin.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

QZREAL Real(long double v) { return QZRealFromLongDouble(v); }
long double Value(const QZREAL& r) { return QZRealToLongDouble(r); }

// Automatic decimals keep their sign in the record, so that the next
// validation finds them again; the count validation found is in the work.
int Decimals(const GPTickSet* set) {
  if (set->labelDecimals < 0 && set->work.autoDecimalsSet) return set->work.autoDecimals;
  return set->labelDecimals < 0 ? -set->labelDecimals : set->labelDecimals;
}

// The Part's Fixed(v): 32 bytes at most.
void Fixed(long double v, LPSTR text, int size, int decimals) {
  QZFormatRealFixed(Real(v), text, size < 32 ? size : 32, decimals);
}

void Append(LPSTR text, int size, const char* tail) {
  size_t used = std::strlen(text);
  if (used + 1 < size_t(size)) std::snprintf(text + used, size - used, "%s", tail);
}

// log10 |v| snapped to a nearly equal integer, so that 10^-5 held
// approximately still has the exponent -5.
long double DecimalExponentOf(long double v) {
  QZREAL l = Real(std::log10(std::fabs(v)));
  QZSnapRealToInteger(&l);
  return Value(l);
}

void Empty(const GPTickSet*, long double, LPSTR text, int size) {
  if (size > 0) text[0] = 0;
}

void FixedForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  Fixed(v, text, size, Decimals(set));
}

void ExponentForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  if (v != 0) {
    QZFormatRealExp(Real(v), text, size < 32 ? size : 32, Decimals(set));
    return;
  }
  Fixed(0, text, size, Decimals(set));
  Append(text, size, "e+0");
}

// 10^e for a whole e: exact from the table while 5^|e| fits the 64-bit
// significand, through pow beyond.
long double PowerOfTen(long double e) {
  static const auto kPowers = [] {
    struct Table {
      long double p[28];
    } t{};
    t.p[0] = 1;
    for (int i = 1; i < 28; ++i) t.p[i] = t.p[i - 1] * 10;
    return t;
  }();
  if (e >= 0 && e < 28) return kPowers.p[int(e)];
  return std::pow(10.0L, e);
}

void WithExponent(const GPTickSet* set, long double v, long double e, LPSTR text, int size) {
  long double mantissa = e < 0 && e > -28 ? v * PowerOfTen(-e) : v / PowerOfTen(e);
  Fixed(mantissa, text, size, Decimals(set));
  char tail[32];
  std::snprintf(tail, sizeof tail, "x10{\\up %ld}", long(e));
  Append(text, size, tail);
}

void MantissaForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  WithExponent(set, v, v == 0 ? 0 : std::floor(DecimalExponentOf(v)), text, size);
}

void EngineeringForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  WithExponent(set, v, v == 0 ? 0 : 3 * std::floor(DecimalExponentOf(v) / 3), text, size);
}

// A bare "10{\up n}" carries no sign: a negative value takes the mantissa
// form.
void PowerOfTenForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  if (v == 0) {
    std::snprintf(text, size, "0");
    return;
  }
  if (v > 0) {
    long double l = std::log10(v), n = std::floor(l + 0.3L);
    QZREAL a = Real(l), b = Real(n);
    if (QZRealsNearlyEqual(&a, &b) || l == n) {
      std::snprintf(text, size, "10{\\up %ld}", long(n));
      return;
    }
  }
  MantissaForm(set, v, text, size);
}

void DecadeForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  if (!(v > 0)) {
    std::snprintf(text, size, "--");
    return;
  }
  Fixed(std::floor(DecimalExponentOf(v)), text, size, Decimals(set));
}

void NaturalExponentForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  if (v < 0) {
    std::snprintf(text, size, "--");
    return;
  }
  std::snprintf(text, size, "e{\\up ");
  char number[32];
  Fixed(std::log(v), number, sizeof number, Decimals(set));
  Append(text, size, number);
  Append(text, size, "}");
}

void NaturalLogValueForm(const GPTickSet* set, long double v, LPSTR text, int size) {
  if (v < 0) {
    std::snprintf(text, size, "--");
    return;
  }
  Fixed(std::log(v), text, size, Decimals(set));
}

// As many decimals as a three-decimal form keeps after its trailing zeros.
void TrimmedForm(const GPTickSet*, long double v, LPSTR text, int size) {
  char probe[32];
  Fixed(v, probe, sizeof probe, 3);
  for (char* c = probe; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
  if (char* e = std::strchr(probe, 'e')) *e = 0;
  size_t n = std::strlen(probe);
  while (n && probe[n - 1] == '0') probe[--n] = 0;
  int decimals = 0;
  for (size_t i = n; i > 0 && std::isdigit(static_cast<unsigned char>(probe[i - 1])); --i) ++decimals;
  if (decimals == int(n) || !std::strpbrk(probe, ".,")) decimals = 0;
  Fixed(v, text, size, decimals);
}

}  // namespace

// Backslashes and braces of a cell's text are escaped: the label is rich
// text and shows the cell as typed.
void GPEscapeRichText(LPCSTR in, LPSTR out, int size) {
  int used = 0;
  for (; *in && used + 1 < size; ++in) {
    if ((*in == '\\' || *in == '{' || *in == '}') && used + 2 < size) out[used++] = '\\';
    else if (*in == '\\' || *in == '{' || *in == '}') break;
    out[used++] = *in;
  }
  out[used] = 0;
}

namespace {

bool IsLogScale(WORD type) { return type == 2 || type == 3; }

}  // namespace

GPTickLabelFormatter GPChooseLabelFormatter(WORD scaleType, WORD kind, BOOL exponent, BOOL automaticDecimals) {
  if (scaleType == 3) return kind == 1 ? NaturalLogValueForm : NaturalExponentForm;
  if (scaleType == 4 || scaleType == 5) return automaticDecimals ? TrimmedForm : FixedForm;
  switch (kind) {
    case 1: return DecadeForm;
    case 2: return PowerOfTenForm;
    case 3: return ExponentForm;
    case 4: return exponent ? ExponentForm : FixedForm;
    case 5: return exponent ? PowerOfTenForm : FixedForm;
    case 6: return EngineeringForm;
    case 7: return exponent ? EngineeringForm : FixedForm;
    default: return Empty;
  }
}

void GPSetLabelFormatter(GPAxisRecord FAR* axis, short major) {
  GPTickSet& set = major ? axis->majorTicks : axis->minorTicks;
  set.formatter = GPChooseLabelFormatter(axis->scaleType, set.labelStyle, set.work.exponentNotation,
                                         set.labelBits & 1);
}

void GPTickLabelText(BOOL isLog, const GPTickSet FAR* set, LPCQZREAL value, LPSTR text) {
  GPTickLabelFormatter f = set->formatter ? set->formatter : FixedForm;
  long double v = Value(*value);
  long double factor = Value(set->labelDivisor);
  if (factor != 0) v /= factor;
  if (!isLog) {
    QZREAL one = Real(1), shifted = Real(1 + v);
    if (QZRealsNearlyEqual(&shifted, &one)) v = 0;
  }
  // A value that is no number prints as the fixed form's special text.
  if (!std::isfinite(v) && f != Empty) f = FixedForm;
  f(set, v, text, GP_TICK_LABEL_MAX);
  text[GP_TICK_LABEL_MAX - 1] = 0;
}

short GPTickLabelStart(GPAxisRecord FAR* axis, short first, short major) {
  GPTickSet& set = major ? axis->majorTicks : axis->minorTicks;
  if (first && (set.labelBits & 2)) {
    set.work.labelRows = DWGETCOLUMNSIZE(HDW(axis->worksheet), WORD(set.labelColumn));
    set.work.labelRow = 0;
  }
  return major ? GPTickStart(axis, first) : GPMinorTickStart(axis, first);
}

short GPTickLabelNext(GPAxisRecord FAR* axis, LPQZREAL value, LPSTR text, short major) {
  GPTickSet& set = major ? axis->majorTicks : axis->minorTicks;
  if (!GPTickValueNext(axis, value, major)) return 0;
  if (!(set.labelBits & 2)) {
    GPTickLabelText(IsLogScale(axis->scaleType), &set, value, text);
    return 1;
  }
  // Each tick takes the label column's next row.
  if (set.work.labelRow >= set.work.labelRows) return 0;
  DWCell cell;
  if (DWGETN(HDW(axis->worksheet), &cell, WORD(set.labelColumn), set.work.labelRow++, 1) != 0) {
    text[0] = 0;
    return 1;
  }
  QZREAL number;
  if (DWDATATYPE(&cell) == DWT_NUMBER && DWGETNUMERIC(&cell, &number)) {
    GPTickLabelText(IsLogScale(axis->scaleType), &set, &number, text);
    return 1;
  }
  char raw[512] = "";
  DWGETTEXT(&cell, raw);
  raw[sizeof raw - 1] = 0;
  GPEscapeRichText(raw, text, GP_TICK_LABEL_MAX);
  return 1;
}

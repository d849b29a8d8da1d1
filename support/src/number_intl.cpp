// The international decimal and thousands characters, read once per module
// from WIN.INI [Intl]: a change of the settings is seen after a reload.
#include <qz_number.h>

#include "number_internal.h"

namespace {

struct IntlSetting {
  const char* key;
  const char* fallback;
  bool read;
  char text[8];  // at most 7 characters are read

  const char* Get() {
    if (!read) {
      GetProfileString("Intl", key, fallback, text, sizeof text);
      read = true;
    }
    return text;
  }
};

IntlSetting gDecimal = {"sDecimal", ".", false, {}};
IntlSetting gThousand = {"sThousand", ",", false, {}};

short Answer(IntlSetting& setting, LPSTR buffer, int size) {
  const char* text = setting.Get();
  if (buffer && size > 0) lstrcpyn(buffer, text, size);
  if (text[0] != '\0' && text[1] != '\0') return 0;
  return static_cast<short>(static_cast<signed char>(text[0]));
}

}  // namespace

namespace qz::number {

BYTE DecimalByte() {
  BYTE c = static_cast<BYTE>(gDecimal.Get()[0]);
  return c ? c : BYTE('.');
}

}  // namespace qz::number

extern "C" {

short QZGetDecimalChar(LPSTR buffer, int size) { return Answer(gDecimal, buffer, size); }
short QZGetThousandChar(LPSTR buffer, int size) { return Answer(gThousand, buffer, size); }

}  // extern "C"

#ifdef QZ_TESTING
namespace qz::testing {
void ResetNumberSettings() {
  gDecimal.read = false;
  gThousand.read = false;
}
}  // namespace qz::testing
#endif

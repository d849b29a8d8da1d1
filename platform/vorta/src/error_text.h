// The texts of the store's answers.
#ifndef VORTA_ERROR_TEXT_H
#define VORTA_ERROR_TEXT_H

#include <windows.h>

namespace vorta {

// The text of a store code, or null for a code the store never gives.
const char* ErrorText(WORD code);

}  // namespace vorta

#endif  // VORTA_ERROR_TEXT_H

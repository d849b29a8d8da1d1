/*
 * Counts calls in a file-local variable; the first returns 1.
 */
#include "counter.h"

namespace {
int count = 0;
}

int BumpCounter() { return ++count; }

// A static support library with state: every module that links it has its
// own copy of the count.
#ifndef W16_TEST_MODULES_COUNTER_H
#define W16_TEST_MODULES_COUNTER_H

int BumpCounter();

#endif

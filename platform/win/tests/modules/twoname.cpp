// Exports one function whose fixed result, 2, proves a lookup succeeded.
extern "C" int TWONAMEVALUE() { return 2; }

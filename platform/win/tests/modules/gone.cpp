// Exports one function with a fixed result for needy.cpp to import.
extern "C" int GONEVALUE() { return 3; }

// Returns the constant FIRST_WHERE set at build time, telling copies apart.
extern "C" int WHERE() { return FIRST_WHERE; }

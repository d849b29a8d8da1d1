// The module exists for its bitmaps; its one export keeps it a library.
extern "C" int BMPPROBEPING() { return 1; }

// The module exists for its menu and accelerators; its one export keeps it a
// library.
extern "C" int MENUPROBEPING() { return 1; }

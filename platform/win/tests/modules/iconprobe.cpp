// The module exists for its icon and cursor; its one export keeps it a library.
extern "C" int ICONPROBEPING() { return 1; }

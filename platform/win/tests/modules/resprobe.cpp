// The module exists for its resources; its one export keeps it a library.
extern "C" int RESPROBEPING() { return 1; }

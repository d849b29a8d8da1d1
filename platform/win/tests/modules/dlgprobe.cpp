// The module exists for its dialog templates; its one export keeps it a
// library.
extern "C" int DLGPROBEPING() { return 1; }

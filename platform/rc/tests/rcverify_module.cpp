// The test module's one export: the module exists for its resources.
extern "C" int RCVERIFYPING() { return 1; }

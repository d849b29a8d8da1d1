// Forwards to an imported GONEVALUE, so loading it requires that import.
extern "C" int GONEVALUE();
extern "C" int NEEDYVALUE() { return GONEVALUE(); }

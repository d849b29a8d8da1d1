// A shared object that is not one of the platform's modules: it carries no
// descriptor.
extern "C" int PLAINVALUE() { return 4; }

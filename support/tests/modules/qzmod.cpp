/*
 * Exports plain C entry points that pass their arguments on to the support library and hand back
 * its result, so that a caller can drive the library's settings from a separate module.
 */
#include <qzsupport.h>

extern "C" BOOL QZMSETPROFILE(LPCSTR path) { return QZSetProfileFile(path); }
extern "C" int QZMGETPROFILE(LPSTR buffer, int size) { return QZGetProfileFile(buffer, size); }
// The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
extern "C" int QZMTRACE(LPCSTR text) { return AUXprintf(0, "%s", text); }
extern "C" BOOL QZMSETBASE(LPCSTR path) { return QZSetBaseDirectory(path); }
extern "C" int QZMGETBASE(LPSTR buffer, int size) { return QZGetBaseDirectory(buffer, size, TRUE); }
extern "C" int QZMSETLEVEL(int level) { return QZSetMessageBoxLevel(level); }
extern "C" DWORD QZMSETTOPIC(DWORD topic) { return QZSetHelpTopic(topic); }

// The C run time's DOS directory and file calls.
#ifndef W16_W16DOS_H
#define W16_W16DOS_H

#include <w16/types.h>

#ifndef RC_INVOKED

extern "C" {

struct dosdate_t {
  unsigned char day;        // 1-31
  unsigned char month;      // 1-12
  unsigned int year;        // e.g. 1993
  unsigned char dayofweek;  // 0 Sunday
};

struct dostime_t {
  unsigned char hour;     // 0-23
  unsigned char minute;   // 0-59
  unsigned char second;   // 0-59
  unsigned char hsecond;  // hundredths, 0-99
};

// Today's local date and the local time of day.
void _dos_getdate(struct dosdate_t* date);
void _dos_gettime(struct dostime_t* time);

// The current directory of the current drive (or of `drive`, 0 the current,
// 1 A:, ...) as a full DOS path. With a NULL buffer the result is allocated
// with malloc (at least maxlen bytes); a buffer too short gives NULL and
// ERANGE: the path is never cut.
char* _getcwd(char* buffer, int maxlen);
char* _getdcwd(int drive, char* buffer, int maxlen);
// Changes the current directory of the path's drive; 0, or -1 and ENOENT.
int _chdir(const char* path);
// The current drive (1 A:, ...); _chdrive gives 0, or -1 for a drive that
// does not exist.
int _getdrive(void);
int _chdrive(int drive);
// 0, or -1 with errno.
int _unlink(const char* path);
// Renames a file; an existing file of the new name is replaced in one step.
int _rename(const char* oldname, const char* newname);
// The DOS date and time a file was last written; 0, or a DOS error code.
unsigned _dos_getftime(int handle, unsigned* date, unsigned* time);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_W16DOS_H

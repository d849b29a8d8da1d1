// Face names as the tables and text states hold them: at most 31 characters
// and a zero in 32 bytes. A longer face is cut wherever it comes in, so that
// it is stored and looked up as the same name.
#ifndef TEXLO_FACE_NAME_H
#define TEXLO_FACE_NAME_H

#include <windows.h>

namespace texlo {

constexpr int kFaceBytes = 32;

// Copies at most 31 characters of the face (a null face is empty) and the
// zero.
void CopyFace(char (&to)[kFaceBytes], LPCSTR face);

}  // namespace texlo

#endif  // TEXLO_FACE_NAME_H

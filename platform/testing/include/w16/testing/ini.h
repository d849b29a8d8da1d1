// Helpers for tests that use profile files on the test's C: drive.
#ifndef W16_TESTING_INI_H
#define W16_TESTING_INI_H

#include <initializer_list>
#include <string>

namespace w16::testing {

// The host folder of C:\WINDOWS on the test's C: drive (PEXAL_C_DRIVE),
// created when missing.
std::string WindowsDirHost();

// Writes a fixture profile file into C:\WINDOWS, byte for byte; returns its
// host path.
std::string WriteIni(const std::string& name, const std::string& text);

// The text of a file in C:\WINDOWS; empty when it does not exist.
std::string ReadIni(const std::string& name);

// Joins lines with CR LF after each, the way the profile writer ends them.
std::string CrLf(std::initializer_list<const char*> lines);

}  // namespace w16::testing

#endif  // W16_TESTING_INI_H

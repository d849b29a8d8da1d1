// The command line WinMain receives, made from the host's arguments.
#ifndef W16_ENTRY_COMMAND_LINE_H
#define W16_ENTRY_COMMAND_LINE_H

#include <string>

namespace w16 {

// The arguments after the program's name joined with blanks, each one that
// names an existing host file or folder in its DOS form; other text is
// turned into Windows-1252.
std::string BuildCommandLine(int argc, char** argv);

}  // namespace w16

#endif  // W16_ENTRY_COMMAND_LINE_H

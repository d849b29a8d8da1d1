# Creates the program's profile file from the shipped filter sections when
# it does not exist; an existing one (with the user's settings) stays.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()

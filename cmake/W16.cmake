# Helpers that build the system's modules, the program, tests, benchmarks and
# fuzz targets the same way everywhere.
#
#   w16_add_module(<target> NAME <MODULE> FILE <file> DEF <file.def>
#                  [ALIASES <name>...] [RESOURCE_ONLY]
#                  [SOURCES <src>...] [LINKS <lib>...])
#   w16_add_program(<target> NAME <MODULE> FILE <file> [DEF <file.def>]
#                   SOURCES <src>... [LINKS <lib>...])
#   w16_add_test(<target> SOURCES <src>... [LINKS <lib>...] [PREFIX <name>]
#                [PROGRAM <NAME> [DEF <file.def>] [RC <file.rc>] [RC_INCLUDES <dir>...]
#                 [VERSION <version>] [DESCRIPTION <text>]])
#   w16_add_bench(<target> SOURCES <src>... [LINKS <lib>...])
#   w16_add_fuzz_target(<name> SOURCES <src>... CORPUS <dir> [LINKS <lib>...]
#                       [ITERATIONS <n>])

include(GoogleTest)
set(W16_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The folder label of the current source dir: "platform/win" for
# platform/win/tests.
function(_w16_folder_label out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/tests(/.*)?$" "" rel "${rel}")
  string(REGEX REPLACE "/fuzz(/.*)?$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel "top")
  endif()
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# Reads a .def file: LIBRARY <NAME> (NAME <NAME> for a program), optional
# ALIASES <name>..., then EXPORTS lines "<NAME> [@ordinal] [keywords]". Sets
# <prefix>_NAME, <prefix>_ALIASES, <prefix>_EXPORTS (names) and
# <prefix>_ORDINALS (0 where none was given).
function(_w16_parse_def def prefix)
  file(STRINGS ${def} lines)
  set(name "")
  set(aliases "")
  set(exports "")
  set(ordinals "")
  set(in_exports FALSE)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ";.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^(LIBRARY|NAME)[ \t]+([A-Za-z0-9_.$]+)")
      set(name ${CMAKE_MATCH_2})
      set(in_exports FALSE)
    elseif(line MATCHES "^ALIASES[ \t]+(.*)$")
      string(REGEX REPLACE "[ \t]+" ";" more "${CMAKE_MATCH_1}")
      list(APPEND aliases ${more})
    elseif(line MATCHES "^EXPORTS$")
      set(in_exports TRUE)
    elseif(line MATCHES "^(DESCRIPTION|EXETYPE|CODE|DATA|HEAPSIZE|STACKSIZE)([ \t]|$)")
      set(in_exports FALSE)
    elseif(in_exports)
      if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)([ \t]+@([0-9]+))?")
        list(APPEND exports ${CMAKE_MATCH_1})
        if(CMAKE_MATCH_3)
          list(APPEND ordinals ${CMAKE_MATCH_3})
        else()
          list(APPEND ordinals 0)
        endif()
      else()
        message(FATAL_ERROR "${def}: cannot read export line '${line}'")
      endif()
    endif()
  endforeach()
  if(name STREQUAL "")
    message(FATAL_ERROR "${def}: no LIBRARY or NAME line")
  endif()
  set(${prefix}_NAME ${name} PARENT_SCOPE)
  set(${prefix}_ALIASES "${aliases}" PARENT_SCOPE)
  set(${prefix}_EXPORTS "${exports}" PARENT_SCOPE)
  set(${prefix}_ORDINALS "${ordinals}" PARENT_SCOPE)
endfunction()

# Writes the module descriptor source and, for libraries, the version script
# that exports only the .def's names.
function(_w16_generate_descriptor target kind name aliases exports ordinals out_src out_map)
  string(TOUPPER "${name}" name)
  set(decls "")
  set(table "")
  set(map "{\n  global:\n")
  list(LENGTH exports count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET exports ${i} e)
      list(GET ordinals ${i} o)
      # The entry points are declared by <w16/module.h> with their own types.
      if(NOT e STREQUAL "WEP" AND NOT e STREQUAL "LibMain")
        string(APPEND decls "extern \"C\" void ${e}();\n")
      endif()
      string(TOUPPER "${e}" upper)
      string(APPEND table "    {\"${upper}\", ${o}, reinterpret_cast<void (*)()>(&${e})},\n")
      string(APPEND map "    ${e};\n")
    endforeach()
  endif()
  string(APPEND map "  local:\n    *;\n};\n")
  if(count EQUAL 0)
    # A module without exports (resources only) exports nothing at all.
    set(map "{\n  local:\n    *;\n};\n")
  endif()
  set(alias_list "")
  foreach(a IN LISTS aliases)
    string(TOUPPER "${a}" a)
    string(APPEND alias_list "\"${a}\", ")
  endforeach()
  if(count EQUAL 0)
    set(table "    {nullptr, 0, nullptr},\n")
  endif()
  set(src "// Generated from the module's .def file; do not edit.
#include <w16/module.h>

${decls}
#pragma weak LibMain
#pragma weak WEP

namespace {
const char* const kAliases[] = {${alias_list}nullptr};
const w16::ExportEntry kExports[] = {
${table}};
extern \"C\" const unsigned char w16_res_begin[] __attribute__((weak, visibility(\"hidden\")));
extern \"C\" const unsigned char w16_res_end[] __attribute__((weak, visibility(\"hidden\")));
const w16::ModuleDescriptor kDescriptor = {
    \"${name}\", kAliases, kExports, ${count},
    &LibMain, &WEP, w16_res_begin, w16_res_end, w16::ModuleKind::${kind}};
struct Registrar {
  Registrar() { w16RegisterModule(&kDescriptor); }
} registrar;
}  // namespace
")
  set(src_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_descriptor.cpp)
  set(map_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${src_file} CONTENT "${src}" @ONLY)
  file(CONFIGURE OUTPUT ${map_file} CONTENT "${map}" @ONLY)
  set(${out_src} ${src_file} PARENT_SCOPE)
  set(${out_map} ${map_file} PARENT_SCOPE)
endfunction()

# A module's static imports are recorded as dependencies of its shared object
# even when no symbol of theirs is referenced directly: the system binds many
# of them at run time (GetModuleHandle, GetProcAddress by name or ordinal),
# and a toolchain that links --as-needed would otherwise drop them.
function(_w16_link_imports target)
  target_link_libraries(${target} PRIVATE win16)
  if(ARGN)
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" ${ARGN}
                          "-Wl,--pop-state")
  endif()
endfunction()

# Every module and program with the modules it links (directly or through
# the static libraries it links), for the test that
# proves each one's static imports are recorded in its file. The list is
# written when the whole tree has been read, since a module may link one of
# a later folder.
function(_w16_register_imports target file)
  set_property(GLOBAL APPEND PROPERTY W16_IMPORTING_TARGETS ${target})
  _w16_in_tests_folder(test_only)
  if(test_only)
    set(kind test)
  else()
    set(kind system)
  endif()
  set_target_properties(${target} PROPERTIES W16_MODULE_FILE ${file} W16_IMPORTS "${ARGN}"
                        W16_MODULE_KIND ${kind})
endfunction()

# The module files that linking <links> imports: modules named directly and
# those that static, object and interface libraries among them link in turn.
function(_w16_imported_modules out links)
  set(files "")
  set(seen "")
  set(queue ${links})
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(f ${item} W16_MODULE_FILE)
    if(f)
      list(APPEND files ${f})
      continue()
    endif()
    get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Writes <tests>/module_imports.txt: a line per module or program,
# "<folder>\t<file>\t<system|test>\t<imported module files, separated by ','>",
# where "test" marks a module made in a tests folder.
function(_w16_write_import_list)
  get_property(targets GLOBAL PROPERTY W16_IMPORTING_TARGETS)
  set(lines "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(dir ${t} RUNTIME_OUTPUT_DIRECTORY)
    else()
      get_target_property(dir ${t} LIBRARY_OUTPUT_DIRECTORY)
    endif()
    get_target_property(file ${t} W16_MODULE_FILE)
    get_target_property(imports ${t} W16_IMPORTS)
    get_target_property(kind ${t} W16_MODULE_KIND)
    _w16_imported_modules(files "${imports}")
    list(JOIN files "," files)
    string(APPEND lines "${dir}\t${file}\t${kind}\t${files}\n")
  endforeach()
  file(WRITE ${W16_TEST_DIR}/module_imports.txt "${lines}")
  if(TARGET module_imports_tests AND targets)
    add_dependencies(module_imports_tests ${targets})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _w16_write_import_list)

# Whether the current source folder holds tests (a "tests" folder on its
# path): a module made there exists only for the tests.
function(_w16_in_tests_folder out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "(^|/)tests(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(w16_add_module target)
  cmake_parse_arguments(M "RESOURCE_ONLY" "NAME;FILE;DEF;RC;VERSION;DESCRIPTION"
                        "ALIASES;SOURCES;LINKS;RC_INCLUDES" ${ARGN})
  if(NOT M_FILE OR NOT M_DEF)
    message(FATAL_ERROR "w16_add_module(${target}): FILE and DEF are required")
  endif()
  get_filename_component(def ${M_DEF} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  _w16_parse_def(${def} D)
  if(M_NAME)
    set(name ${M_NAME})
  else()
    set(name ${D_NAME})
  endif()
  set(aliases ${D_ALIASES} ${M_ALIASES})
  list(REMOVE_DUPLICATES aliases)
  _w16_generate_descriptor(${target} Library "${name}" "${aliases}" "${D_EXPORTS}"
                           "${D_ORDINALS}" desc_src map_file)
  if(M_RESOURCE_ONLY)
    set(M_SOURCES "")
  endif()
  add_library(${target} SHARED ${M_SOURCES} ${desc_src})
  _w16_link_imports(${target} ${M_LINKS})
  _w16_register_imports(${target} ${M_FILE} ${M_LINKS})
  # <build>/bin holds only what a user runs; test-only modules go beside the
  # tests, where the test base adds them to the module path.
  _w16_in_tests_folder(test_only)
  if(test_only)
    set(out_dir ${W16_TEST_MODULE_DIR})
  else()
    set(out_dir ${W16_BIN_DIR})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${M_FILE}
    LIBRARY_OUTPUT_DIRECTORY ${out_dir}
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN"
    LINK_DEPENDS ${map_file})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${map_file} -Wl,-Bsymbolic-functions -Wl,--no-undefined
    -Wl,-soname,${M_FILE})
  # One file may answer to more module names: each alias gets a file name
  # beside the module, wherever its output folder is set.
  foreach(a IN LISTS aliases)
    string(TOLOWER "${a}.dll" alias_file)
    if(NOT alias_file STREQUAL M_FILE)
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink ${M_FILE} $<TARGET_FILE_DIR:${target}>/${alias_file}
        VERBATIM)
    endif()
  endforeach()
  if(COMMAND w16_attach_resources)
    w16_attach_resources(${target} "${M_RC}" "${M_RC_INCLUDES}" "${M_VERSION}"
                         "${M_DESCRIPTION}" ${M_FILE})
  endif()
endfunction()

# The descriptor source of a program module, with the exports of its .def
# when one is given.
function(_w16_program_descriptor target name def out_src)
  set(exports "")
  set(ordinals "")
  if(def)
    get_filename_component(def ${def} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    _w16_parse_def(${def} D)
    set(exports ${D_EXPORTS})
    set(ordinals ${D_ORDINALS})
  endif()
  _w16_generate_descriptor(${target} Program "${name}" "" "${exports}" "${ordinals}" src map)
  set(${out_src} ${src} PARENT_SCOPE)
endfunction()

function(w16_add_program target)
  cmake_parse_arguments(M "" "NAME;FILE;DEF;RC;VERSION;DESCRIPTION"
                        "SOURCES;LINKS;RC_INCLUDES" ${ARGN})
  if(NOT M_NAME OR NOT M_FILE)
    message(FATAL_ERROR "w16_add_program(${target}): NAME and FILE are required")
  endif()
  _w16_program_descriptor(${target} "${M_NAME}" "${M_DEF}" desc_src)
  add_executable(${target} ${M_SOURCES} ${desc_src})
  target_link_libraries(${target} PRIVATE w16main)
  _w16_link_imports(${target} ${M_LINKS})
  _w16_register_imports(${target} ${M_FILE} ${M_LINKS})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${M_FILE}
    RUNTIME_OUTPUT_DIRECTORY ${W16_BIN_DIR}
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN")
  if(COMMAND w16_attach_resources)
    w16_attach_resources(${target} "${M_RC}" "${M_RC_INCLUDES}" "${M_VERSION}"
                         "${M_DESCRIPTION}" ${M_FILE})
  endif()
endfunction()

function(w16_add_test target)
  cmake_parse_arguments(T "" "PREFIX;PROGRAM;DEF;RC;VERSION;DESCRIPTION"
                        "SOURCES;LINKS;RC_INCLUDES" ${ARGN})
  _w16_folder_label(label)
  # With PROGRAM <NAME> the test program is that program's module: it
  # carries the program's descriptor (its .def's exports) and resources, so
  # that its own instance finds the program's texts and templates.
  set(program_src "")
  if(T_PROGRAM)
    _w16_program_descriptor(${target} "${T_PROGRAM}" "${T_DEF}" program_src)
  endif()
  add_executable(${target} ${T_SOURCES} ${program_src})
  target_link_libraries(${target} PRIVATE w16testing w16testmain win16 GTest::gtest
                        GTest::gmock ${T_LINKS})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${W16_TEST_DIR}
    BUILD_RPATH "${W16_BIN_DIR}")
  if(T_PROGRAM AND COMMAND w16_attach_resources)
    string(TOLOWER "${T_PROGRAM}" program_file)
    w16_attach_resources(${target} "${T_RC}" "${T_RC_INCLUDES}" "${T_VERSION}"
                         "${T_DESCRIPTION}" ${program_file})
  endif()
  # The discovered tests carry one label (the folder); a program that runs
  # the same tests as another (one per build) names itself by a prefix.
  set(prefix "")
  if(T_PREFIX)
    set(prefix "${T_PREFIX}.")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${prefix}"
    PROPERTIES LABELS "${label}"
               ENVIRONMENT "PEXAL_MODULE_PATH=${W16_BIN_DIR}")
endfunction()

function(w16_add_bench target)
  if(NOT W16_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_link_libraries(${target} PRIVATE win16 benchmark::benchmark
                        benchmark::benchmark_main ${B_LINKS})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${W16_BIN_DIR}")
endfunction()

# A fuzz target is an LLVMFuzzerTestOneInput. With g++ it links our own
# replay-and-mutate driver and runs under CTest (label "fuzz"): every corpus
# file, then a bounded number of seeded mutations of them. With clang and
# W16_FUZZ it becomes a libFuzzer fuzzer.
function(w16_add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS;ITERATIONS" "SOURCES;LINKS" ${ARGN})
  if(NOT F_ITERATIONS)
    set(F_ITERATIONS 5000)
  endif()
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE win16 ${F_LINKS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${W16_TEST_DIR}
    BUILD_RPATH "${W16_BIN_DIR}")
  if(W16_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE w16fuzzdriver)
    _w16_folder_label(label)
    add_test(NAME ${name} COMMAND ${name} --iterations=${F_ITERATIONS} --seed=1 ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz;${label}"
                         ENVIRONMENT "PEXAL_MODULE_PATH=${W16_BIN_DIR}")
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/W16Resources.cmake OPTIONAL)

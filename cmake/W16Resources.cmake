# Resources of modules and programs: compiles the RC script (and, with
# VERSION, a standard version resource) with w16rc and links the blob into the
# module file's allocated section .w16res, between the hidden symbols
# w16_res_begin and w16_res_end that the module descriptor records.
#
#   w16_attach_resources(<target> <rc> <rc_includes> <version> <description> <file>)
#
# Called by w16_add_module and w16_add_program with their RC, RC_INCLUDES,
# VERSION and DESCRIPTION arguments and the module's file name.

get_filename_component(_W16_RC_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../platform/win/include ABSOLUTE)

# The VERSIONINFO that VERSION <major.minor.release> stands for.
function(_w16_version_script out version description file kind)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION '${version}' is not <major.minor.release>")
  endif()
  set(v "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")
  foreach(n ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    if(n GREATER 65535)
      message(FATAL_ERROR "VERSION '${version}': each number must be at most 65535")
    endif()
  endforeach()
  get_filename_component(ext "${file}" LAST_EXT)
  string(TOLOWER "${ext}" ext)
  if(kind STREQUAL "EXECUTABLE" OR ext STREQUAL ".exe")
    set(type "0x1L /* VFT_APP */")
  elseif(ext STREQUAL ".drv")
    set(type "0x3L /* VFT_DRV */")
  else()
    set(type "0x2L /* VFT_DLL */")
  endif()
  get_filename_component(internal "${file}" NAME_WE)
  string(TOUPPER "${internal}" internal)
  string(TOUPPER "${file}" original)
  if(description STREQUAL "")
    set(description "${internal}")
  endif()
  string(REPLACE "\"" "\"\"" description "${description}")
  string(REPLACE "\\" "\\\\" description "${description}")
  set(${out} "
1 VERSIONINFO
FILEVERSION ${v}
PRODUCTVERSION ${v}
FILEFLAGSMASK 0x3FL
FILEFLAGS 0x0L
FILEOS 0x10001L /* VOS_DOS_WINDOWS16 */
FILETYPE ${type}
FILESUBTYPE 0x0L
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904E4\"
    BEGIN
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${version}\"
      VALUE \"InternalName\", \"${internal}\"
      VALUE \"OriginalFilename\", \"${original}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0409, 0x04E4
  END
END
" PARENT_SCOPE)
endfunction()

function(w16_attach_resources target rc rc_includes version description file)
  if(rc STREQUAL "" AND version STREQUAL "")
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_res)
  file(MAKE_DIRECTORY ${dir})
  set(script "")
  set(depends w16rc)
  if(NOT rc STREQUAL "")
    get_filename_component(script ${rc} ABSOLUTE)
    list(APPEND depends ${script})
  endif()
  if(NOT version STREQUAL "")
    get_target_property(kind ${target} TYPE)
    _w16_version_script(vs "${version}" "${description}" "${file}" "${kind}")
    set(text "// Generated: the module's script followed by its version resource.\n")
    if(NOT script STREQUAL "")
      string(APPEND text "#include \"${script}\"\n")
    endif()
    string(APPEND text "${vs}")
    set(script ${dir}/${target}.rc)
    file(CONFIGURE OUTPUT ${script} CONTENT "${text}" @ONLY)
  endif()

  set(res ${dir}/${target}.res)
  set(includes -I ${_W16_RC_INCLUDE})
  foreach(i IN LISTS rc_includes)
    get_filename_component(i ${i} ABSOLUTE)
    list(APPEND includes -I ${i})
  endforeach()
  add_custom_command(
    OUTPUT ${res}
    COMMAND w16rc -o ${res} --depfile ${dir}/${target}.d ${includes}
            --cpp ${CMAKE_C_COMPILER} ${script}
    DEPENDS ${depends} ${script}
    DEPFILE ${dir}/${target}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)

  set(src ${dir}/${target}_res.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Generated: the module's resource blob.
__asm__(
    \".pushsection .w16res,\\\"a\\\",@progbits\\n\"
    \".balign 16\\n\"
    \".globl w16_res_begin\\n\"
    \".hidden w16_res_begin\\n\"
    \"w16_res_begin:\\n\"
    \".incbin \\\"${res}\\\"\\n\"
    \".globl w16_res_end\\n\"
    \".hidden w16_res_end\\n\"
    \"w16_res_end:\\n\"
    \".popsection\\n\");
" @ONLY)
  set_source_files_properties(${src} PROPERTIES OBJECT_DEPENDS ${res})
  target_sources(${target} PRIVATE ${src})
endfunction()

# The versions of the deliverables, in one table: each module hands its entry
# to the VERSION argument of w16_add_module or w16_add_program, which compiles
# it into the module's version resource (file version major, minor, release,
# 0; translation 0x0409, code page 0x04E4). The versions are read from there,
# never from constants in the code.
#
#   qz_module_version(<DELIVERABLE> <var>)
#
# sets <var> to "<major>.<minor>.<release>", or to "" for a deliverable that
# carries no version resource. An unknown deliverable stops the configuration.
#
#   qz_module_version(TABRIN version)
#   w16_add_module(tabrin NAME TABRIN FILE tabrin.dll DEF tabrin.def RC tabrin.rc
#                  VERSION ${version} SOURCES ... LINKS qzsupport_v039)
function(qz_module_version deliverable var)
  set(versions
    LORVA    0.46.0
    PEXAL    1.0.0
    TABRIN   0.954.0
    FORMIQ   0.27.5
    INKOVA   0.65.0
    INBRAL   0.65.0
    OUTBRAL  0.65.0
    INCELA   0.65.0
    INDIVA   0.65.0
    PIXOR    1.0.0
    INTEXA   0.66.0
    STATLO   0.18.0
    PRINTOUT 200.1.0
    PICTAL   1.6.0
    OUTCELA  0.60.0
    TABRIO   2.2.0
    PALETTE  0.2.0
    PERCIO   0.51.2
    TEXLO    none)
  string(TOUPPER "${deliverable}" name)
  list(FIND versions "${name}" at)
  math(EXPR odd "${at} % 2")
  if(at EQUAL -1 OR odd EQUAL 1)
    message(FATAL_ERROR "qz_module_version: '${deliverable}' is no deliverable of the version table")
  endif()
  math(EXPR at "${at} + 1")
  list(GET versions ${at} version)
  if(version STREQUAL "none")
    set(version "")
  endif()
  set(${var} "${version}" PARENT_SCOPE)
endfunction()

# The console program's libxml2 without ICU.
#
# Debian's libxml2 links ICU's common library for one thing: converters of
# encodings that iconv (the C library's) does not know, which it asks ICU for
# only after iconv has said no. Loading it costs every run of the console
# program some 1.6 MB resident: ICU's code and tables, the shared C++ library
# it needs (the program has its own linked in) and the loader's work on both
# of them, against a few dozen kilobytes of use. The console program reads
# and writes UTF-8, Windows-1252 and what its templates name, all of which
# iconv converts.
#
# So the console program finds, before the system's, a library of ICU's
# name that holds only the converter functions libxml2 calls, each of them
# answering that the converter is not there: libxml2 then converts as it does
# on a system without ICU. The library lies beside the program in the build
# (lib/ortolane/) and in <libdir>/ortolane once installed, found through the
# program's own search path (an RPATH, which the loader also reads for the
# libraries its libraries need; a RUNPATH it reads only for the program's).
#
# It is made only where it can stand in for ICU whole: a libxml2 that
# converts through iconv, needs ICU's common library alone of ICU's, and
# calls nothing of it beyond those functions. Anywhere else (another libxml2, another system), the program
# loads ICU as before. Another program, a copy of this
# one elsewhere, and the windowed program (whose Qt needs ICU) are not
# touched.
#
#   include(cmake/XmlWithoutIcu.cmake)      after find_package(LibXml2)
#   ortolane_xml_without_icu(<target>)      for the program that loads it

# The stand-in is C: a C++ library would load the shared C++ library again.
# (The check alone runs in script mode too, for its test.)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  enable_language(C)
endif()

# The converter functions libxml2's encoding support calls, without ICU's
# version suffix.
set(ORTOLANE_ICU_CONVERTER_CALLS
    ucnv_open ucnv_close ucnv_convertEx ucnv_setFromUCallBack ucnv_setToUCallBack
    UCNV_FROM_U_CALLBACK_STOP UCNV_TO_U_CALLBACK_STOP)

# Sets ORTOLANE_ICU_SONAME and ORTOLANE_ICU_SUFFIX (the version suffix of
# ICU's names, "_72") when the libxml2 found can load the stand-in; else
# ORTOLANE_ICU_STAND_IN_LEFT (why not), which it says.
function(ortolane_find_icu_stand_in)
  set(ORTOLANE_ICU_SONAME "" PARENT_SCOPE)
  set(ORTOLANE_ICU_STAND_IN_LEFT "" PARENT_SCOPE)
  set(reason "")
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(reason "not Linux")
  elseif(NOT CMAKE_READELF OR NOT CMAKE_NM)
    set(reason "no readelf or nm")
  endif()
  set(library "")
  foreach(candidate IN LISTS LIBXML2_LIBRARIES LIBXML2_LIBRARY)
    if(candidate MATCHES "\\.so" AND EXISTS "${candidate}")
      set(library "${candidate}")
      break()
    endif()
  endforeach()
  if(NOT reason AND NOT library)
    set(reason "libxml2 is not a shared library here")
  endif()
  if(NOT reason)
    execute_process(COMMAND ${CMAKE_READELF} -dW ${library} OUTPUT_VARIABLE dynamic
                    RESULT_VARIABLE failed ERROR_QUIET)
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[libicu[^]]*\\]" needed "${dynamic}")
    list(LENGTH needed count)
    if(failed OR count EQUAL 0)
      set(reason "this libxml2 does not load ICU")
    elseif(NOT count EQUAL 1 OR NOT needed MATCHES "\\[(libicuuc\\.so\\.[0-9]+)\\]")
      set(reason "this libxml2 loads more of ICU than its common library")
    else()
      set(soname ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT reason)
    execute_process(COMMAND ${CMAKE_NM} -D --undefined-only ${library} OUTPUT_VARIABLE undefined
                    RESULT_VARIABLE failed ERROR_QUIET)
    # ICU's names are the ones of its prefixes; libxml2's own and the C
    # library's are none of them.
    string(REGEX MATCHALL "[ \n](u[a-z]*_[A-Za-z0-9_]+|U[A-Z]*_[A-Z0-9_]+)" called "${undefined}")
    set(suffix "")
    set(unknown "")
    foreach(name IN LISTS called)
      string(STRIP "${name}" name)
      set(known OFF)
      if(name MATCHES "^(.+)(_[0-9]+)$")
        set(base ${CMAKE_MATCH_1})
        set(version ${CMAKE_MATCH_2})
        if(base IN_LIST ORTOLANE_ICU_CONVERTER_CALLS AND (NOT suffix OR suffix STREQUAL version))
          set(suffix ${version})
          set(known ON)
        endif()
      endif()
      if(NOT known)
        list(APPEND unknown ${name})
      endif()
    endforeach()
    if(failed OR NOT suffix)
      set(reason "no converter calls of ICU found in this libxml2")
    elseif(unknown)
      set(reason "this libxml2 calls more of ICU than its converters (${unknown})")
    elseif(NOT undefined MATCHES "[ \n]iconv_open[@\n]")
      # Without ICU such a libxml2 would convert nothing beyond what it
      # knows itself.
      set(reason "this libxml2 does not convert through iconv")
    endif()
  endif()
  if(reason)
    message(STATUS "The console program loads ICU with libxml2: ${reason}")
    set(ORTOLANE_ICU_STAND_IN_LEFT "${reason}" PARENT_SCOPE)
    return()
  endif()
  message(STATUS "The console program's libxml2 converts without ICU (${soname} stands in)")
  set(ORTOLANE_ICU_SONAME ${soname} PARENT_SCOPE)
  set(ORTOLANE_ICU_SUFFIX ${suffix} PARENT_SCOPE)
endfunction()

function(ortolane_xml_without_icu target)
  ortolane_find_icu_stand_in()
  if(NOT ORTOLANE_ICU_SONAME)
    set(ORTOLANE_ICU_STAND_IN "" PARENT_SCOPE)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/generated/IcuConvertersAbsent.c)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/IcuConvertersAbsent.c.in ${source} @ONLY)
  add_library(ortolane_icu_stand_in SHARED ${source})
  string(REGEX REPLACE "^libicuuc\\.so" "" version_suffix ${ORTOLANE_ICU_SONAME})
  set_target_properties(ortolane_icu_stand_in PROPERTIES
    OUTPUT_NAME icuuc
    PREFIX lib
    SUFFIX .so${version_suffix}
    NO_SONAME ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/ortolane
    C_VISIBILITY_PRESET hidden)
  target_link_options(ortolane_icu_stand_in PRIVATE LINKER:-soname,${ORTOLANE_ICU_SONAME} LINKER:-z,now)
  add_dependencies(${target} ortolane_icu_stand_in)
  # An RPATH, not a RUNPATH: the loader reads only an RPATH for the
  # libraries the program's libraries need.
  target_link_options(${target} PRIVATE LINKER:--disable-new-dtags)
  # One path for the build and the installed program alike: the build's
  # folder first, then the installed one. A path CMake changes at install it
  # pads in the build with empty entries, which the loader reads as the
  # working folder.
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "\$ORIGIN/lib/ortolane:\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/ortolane")
  install(TARGETS ortolane_icu_stand_in LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ortolane NAMELINK_SKIP)
  set(ORTOLANE_ICU_STAND_IN ${CMAKE_BINARY_DIR}/lib/ortolane/${ORTOLANE_ICU_SONAME} PARENT_SCOPE)
endfunction()

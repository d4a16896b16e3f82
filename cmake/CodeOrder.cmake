# The console program's code in the order a run meets it.
#
# A run maps the pages of its code from the file some 64 KB at a time around
# each one it executes, and its functions lie scattered among those it never
# calls: an empty program's run executed 1.9 MB of the program's 4.5 MB of
# code but had 4.4 MB of it mapped. Linked in the order of cmake/ORLCMD.order
# (the functions an empty program's run executes, then those small projects'
# runs add, as tools/codeorder/make_order.sh writes it), the code most runs
# execute lies together and the rest is never mapped; functions nothing
# calls are left out. A name of the list that the program no longer has is
# passed over, and a new function goes with the rest: a list that has aged
# only maps a little more.
#
# The exception tables go after the unwind tables (cmake/ExceptionTablesLast.ld),
# away from the read-only data every run reads.
#
# The C++ library and the compiler's runtime are linked into the program
# where they can be (-static-libstdc++ -static-libgcc), so that the order
# places the library's functions a run executes beside the program's own: as
# a shared library its functions lay among the 1 MB of code it has, each
# mapping 64 KB around it (where the program loads ICU with libxml2, see
# cmake/XmlWithoutIcu.cmake, ICU still loads the shared one).
#
# Needs each function in a section of its own and a linker that orders
# sections by a list of names (LLVM's); without one, or under the
# sanitizers, the program is linked as it was.
#
# The program's relative relocations are packed (-z pack-relative-relocs,
# LLVM 15 and later, run by a C library of 2.36 or later), where that linker
# and C library are there: as plain entries they were 8,000 of 24 bytes each
# (190 KB), all read as every process starts and resident in each of them;
# packed they take under 2 KB. The program stays position-independent with
# its relocated data read-only after start, as before. Debian keeps later
# LLVM linkers beside the default one (lld-16 in /usr/lib/llvm-16/bin), and
# the newest that can pack them is taken.
#
#   include(cmake/CodeOrder.cmake)   before the engine's libraries are defined
#   ortolane_order_code(<target>)    for the program linked in that order

# Sets ORTOLANE_RELATIVE_RELOCS_PACKED and ORTOLANE_LLD_PREFIX (the folder
# given to the compiler with -B so that it runs that folder's ld.lld, empty
# for the default one) when a linker packs the relocations of a program that
# then runs here.
function(ortolane_find_packing_lld)
  include(CheckCXXSourceRuns)
  file(GLOB versioned /usr/lib/llvm-*/bin/ld.lld)
  list(SORT versioned COMPARE NATURAL ORDER DESCENDING)
  foreach(lld IN ITEMS "" ${versioned})
    set(options -fuse-ld=lld LINKER:-z,pack-relative-relocs LINKER:--fatal-warnings)
    if(lld)
      get_filename_component(prefix ${lld} DIRECTORY)
      list(PREPEND options -B${prefix}/)
    else()
      set(prefix "")
    endif()
    set(CMAKE_REQUIRED_LINK_OPTIONS ${options})
    set(CMAKE_REQUIRED_QUIET ON)
    string(MAKE_C_IDENTIFIER "ORTOLANE_LLD_PACKS_RELOCS_${prefix}" result)
    check_cxx_source_runs("static int v; int* const p = &v; int main() { return *p; }" ${result})
    if(${result})
      if(prefix)
        message(STATUS "The console program's relative relocations are packed, by the linker in ${prefix}")
      else()
        message(STATUS "The console program's relative relocations are packed")
      endif()
      set(ORTOLANE_RELATIVE_RELOCS_PACKED ON PARENT_SCOPE)
      set(ORTOLANE_LLD_PREFIX "${prefix}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(STATUS "The console program's relative relocations are not packed: no LLVM linker of 15 or later, or a C library before 2.36")
endfunction()

option(ORTOLANE_ORDER_CODE "Link the console program's code in the order of cmake/ORLCMD.order" ON)
set(ORTOLANE_CODE_ORDER_FILE ${CMAKE_CURRENT_LIST_DIR}/ORLCMD.order)
set(ORTOLANE_EXCEPTION_TABLES_LAST ${CMAKE_CURRENT_LIST_DIR}/ExceptionTablesLast.ld)

set(ORTOLANE_CODE_ORDERED OFF)
set(ORTOLANE_CXX_LIBRARY_LINKED_IN OFF)
set(ORTOLANE_RELATIVE_RELOCS_PACKED OFF)
set(ORTOLANE_LLD_PREFIX "")
if(ORTOLANE_ORDER_CODE AND EXISTS ${ORTOLANE_CODE_ORDER_FILE}
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_BUILD_TYPE STREQUAL "Asan")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ORTOLANE_HAVE_LLD)
  if(ORTOLANE_HAVE_LLD)
    set(ORTOLANE_CODE_ORDERED ON)
    add_compile_options(-ffunction-sections)
    check_linker_flag(CXX "-static-libstdc++;-static-libgcc" ORTOLANE_HAVE_STATIC_CXX_LIBRARY)
    set(ORTOLANE_CXX_LIBRARY_LINKED_IN ${ORTOLANE_HAVE_STATIC_CXX_LIBRARY})
    ortolane_find_packing_lld()
  else()
    message(STATUS "The console program's code is linked unordered: no lld linker (Debian's lld has it)")
  endif()
endif()

function(ortolane_order_code target)
  if(NOT ORTOLANE_CODE_ORDERED)
    return()
  endif()
  if(ORTOLANE_RELATIVE_RELOCS_PACKED)
    if(ORTOLANE_LLD_PREFIX)
      target_link_options(${target} PRIVATE -B${ORTOLANE_LLD_PREFIX}/)
    endif()
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
  target_link_options(${target} PRIVATE -fuse-ld=lld
    LINKER:--symbol-ordering-file=${ORTOLANE_CODE_ORDER_FILE}
    LINKER:--no-warn-symbol-ordering
    LINKER:--gc-sections
    LINKER:-T,${ORTOLANE_EXCEPTION_TABLES_LAST})
  if(ORTOLANE_CXX_LIBRARY_LINKED_IN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORTOLANE_CODE_ORDER_FILE} ${ORTOLANE_EXCEPTION_TABLES_LAST})
endfunction()

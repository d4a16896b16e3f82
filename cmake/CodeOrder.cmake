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
# The C++ library and the compiler's runtime are linked into the program
# where they can be (-static-libstdc++ -static-libgcc), so that the order
# places the library's functions a run executes beside the program's own: as
# a shared library its functions lay among the 1 MB of code it has, each
# mapping 64 KB around it (ICU, which libxml2 links, still loads the shared
# one, but executes little of it).
#
# Needs each function in a section of its own and a linker that orders
# sections by a list of names (LLVM's); without one, or under the
# sanitizers, the program is linked as it was.
#
#   include(cmake/CodeOrder.cmake)   before the engine's libraries are defined
#   ortolane_order_code(<target>)    for the program linked in that order

option(ORTOLANE_ORDER_CODE "Link the console program's code in the order of cmake/ORLCMD.order" ON)
set(ORTOLANE_CODE_ORDER_FILE ${CMAKE_CURRENT_LIST_DIR}/ORLCMD.order)

set(ORTOLANE_CODE_ORDERED OFF)
set(ORTOLANE_CXX_LIBRARY_LINKED_IN OFF)
if(ORTOLANE_ORDER_CODE AND EXISTS ${ORTOLANE_CODE_ORDER_FILE}
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_BUILD_TYPE STREQUAL "Asan")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ORTOLANE_HAVE_LLD)
  if(ORTOLANE_HAVE_LLD)
    set(ORTOLANE_CODE_ORDERED ON)
    add_compile_options(-ffunction-sections)
    check_linker_flag(CXX "-static-libstdc++;-static-libgcc" ORTOLANE_HAVE_STATIC_CXX_LIBRARY)
    set(ORTOLANE_CXX_LIBRARY_LINKED_IN ${ORTOLANE_HAVE_STATIC_CXX_LIBRARY})
  else()
    message(STATUS "The console program's code is linked unordered: no lld linker (Debian's lld has it)")
  endif()
endif()

function(ortolane_order_code target)
  if(NOT ORTOLANE_CODE_ORDERED)
    return()
  endif()
  target_link_options(${target} PRIVATE -fuse-ld=lld
    LINKER:--symbol-ordering-file=${ORTOLANE_CODE_ORDER_FILE}
    LINKER:--no-warn-symbol-ordering
    LINKER:--gc-sections)
  if(ORTOLANE_CXX_LIBRARY_LINKED_IN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORTOLANE_CODE_ORDER_FILE})
endfunction()

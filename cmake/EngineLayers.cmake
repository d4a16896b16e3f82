# The engine as one static library per layer, each linking only the layers
# below it:
#
#   foundation <- source <- model <- predefined <- parser <- analysis
#     <- options <- docwriter <- project
#
# A layer's sources are the *.cpp files of its folder (subfolders included);
# a layer whose folder holds no sources yet is left out and the next one links
# the last that exists. The target ortolane_engine links every layer (and sees
# the whole tree), for the tests and benchmarks.
#
# Upward includes fail the build: a layer is compiled against a view of the
# tree (build/layers/<layer>/) that holds only its own folder and the folders
# below it, as symbolic links, so that `#include "parser/PCodPars.h"` in a
# model source is "No such file or directory". The layers above the driver
# do not see parser/ at all (the driver's headers include none of it).
#
#   ortolane_engine_layers(ROOT <source root> [LAYERS <layer>...] [COMPILE_OPTIONS <option>...])
#
# defines ortolane_<layer> for each given layer that has sources (all by
# default) and ortolane_engine. Used by the main build and the fuzz build.
# Programs use ortolane_engine_program (below) instead of ortolane_engine.
#
# A layer may be built in rooms (ORTOLANE_SUBLAYERS_<layer>, lowest first):
# each subfolder is then a library of its own, linking the room below it,
# and is compiled against a view whose <layer>/ folder holds only that room
# and those below it, so that an include of a higher room fails as an upward
# include of a layer does. The top room's library is ortolane_<layer> (what
# the next layer links), the others ortolane_<layer>_<room>; a source
# outside every room fails the configuration.

set(ORTOLANE_ENGINE_LAYERS foundation source model predefined parser analysis options docwriter project)
set(ORTOLANE_LAYERS_ABOVE_DRIVER options docwriter project)
# The writer's rooms: the one HTML escaping and the names and ids every writer
# shares; the XSLT engine with the export document and its loader; the help
# project; comment texts; the XML export; listings; hierarchy trees; the site
# builder with its row functions, indexes and search.
set(ORTOLANE_SUBLAYERS_docwriter base xml help comments export listings hier site)
# Layers that are handed their run and never read the current one through a
# process-wide pointer (checked by scripts/check-run-globals.sh, a test).
set(ORTOLANE_RUN_EXPLICIT_LAYERS source model predefined parser analysis options docwriter project)

function(ortolane_engine_layers)
  cmake_parse_arguments(ARG "" "ROOT" "LAYERS;COMPILE_OPTIONS" ${ARGN})
  if(NOT ARG_LAYERS)
    set(ARG_LAYERS ${ORTOLANE_ENGINE_LAYERS})
  endif()
  set(root ${ARG_ROOT})
  set(views ${CMAKE_BINARY_DIR}/layers)

  # Sources of each layer.
  foreach(layer IN LISTS ORTOLANE_ENGINE_LAYERS)
    file(GLOB_RECURSE sources_${layer} CONFIGURE_DEPENDS ${root}/${layer}/*.cpp)
  endforeach()

  # The include view of each layer: its folder and those below it.
  file(REMOVE_RECURSE ${views})
  set(below)
  set(previous)
  set(defined)
  foreach(layer IN LISTS ORTOLANE_ENGINE_LAYERS)
    set(view ${views}/${layer})
    file(MAKE_DIRECTORY ${view})
    foreach(folder IN LISTS below)
      # Above the driver the parser is out of sight: the writer, the project
      # handler and the programs read a run through the driver's headers.
      list(FIND ORTOLANE_LAYERS_ABOVE_DRIVER ${layer} above)
      if(folder STREQUAL "parser" AND above GREATER_EQUAL 0)
        continue()
      endif()
      file(CREATE_LINK ${root}/${folder} ${view}/${folder} SYMBOLIC)
    endforeach()
    if(EXISTS ${root}/${layer})
      file(CREATE_LINK ${root}/${layer} ${view}/${layer} SYMBOLIC)
    endif()
    list(APPEND below ${layer})

    list(FIND ARG_LAYERS ${layer} wanted)
    if(wanted LESS 0 OR NOT sources_${layer})
      continue()
    endif()

    # The rooms of the layer (one unnamed room when it has none).
    set(rooms ${ORTOLANE_SUBLAYERS_${layer}})
    if(rooms)
      set(outside ${sources_${layer}})
      list(FILTER outside EXCLUDE REGEX "^${root}/${layer}/[^/]+/")
      if(outside)
        message(FATAL_ERROR "${outside}: a source of ${layer}/ belongs to one of its rooms (${rooms})")
      endif()
    else()
      set(rooms "-")
    endif()
    list(GET rooms -1 top)
    set(seen_rooms)
    foreach(room IN LISTS rooms)
      if(room STREQUAL "-")
        set(target ortolane_${layer})
        set(room_sources ${sources_${layer}})
        set(room_view ${view})
      else()
        list(APPEND seen_rooms ${room})
        if(room STREQUAL top)
          set(target ortolane_${layer})
        else()
          set(target ortolane_${layer}_${room})
        endif()
        file(GLOB_RECURSE room_sources CONFIGURE_DEPENDS ${root}/${layer}/${room}/*.cpp)
        set(room_view ${views}/${layer}_${room})
        file(MAKE_DIRECTORY ${room_view}/${layer})
        list(REMOVE_ITEM below ${layer})
        foreach(folder IN LISTS below)
          list(FIND ORTOLANE_LAYERS_ABOVE_DRIVER ${layer} above)
          if(folder STREQUAL "parser" AND above GREATER_EQUAL 0)
            continue()
          endif()
          file(CREATE_LINK ${root}/${folder} ${room_view}/${folder} SYMBOLIC)
        endforeach()
        list(APPEND below ${layer})
        foreach(lower IN LISTS seen_rooms)
          file(CREATE_LINK ${root}/${layer}/${lower} ${room_view}/${layer}/${lower} SYMBOLIC)
        endforeach()
        if(NOT room_sources)
          # A room of headers only: the next room sees it, no library.
          continue()
        endif()
      endif()
      add_library(${target} STATIC ${room_sources})
      target_include_directories(${target} PRIVATE ${room_view})
      target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
      target_compile_options(${target} PRIVATE ${ARG_COMPILE_OPTIONS})
      if(previous)
        target_link_libraries(${target} PUBLIC ${previous})
      endif()
      set(previous ${target})
      list(APPEND defined ${target})
    endforeach()
  endforeach()

  find_package(Threads REQUIRED)
  find_package(LibXml2 REQUIRED)
  target_link_libraries(ortolane_foundation PUBLIC Threads::Threads)
  if(TARGET ortolane_analysis)
    target_link_libraries(ortolane_analysis PUBLIC LibXml2::LibXml2)
  endif()

  # The programs' view: every engine folder but the parser's, and the
  # programs' own folders (see ortolane_engine_program).
  set(view ${views}/programs)
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS below ITEMS gui console)
    if(NOT folder STREQUAL "parser" AND EXISTS ${root}/${folder})
      file(CREATE_LINK ${root}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(ORTOLANE_TOP_LAYER ${previous} PARENT_SCOPE)
  set(ORTOLANE_PROGRAMS_VIEW ${view} PARENT_SCOPE)

  add_library(ortolane_engine INTERFACE)
  target_include_directories(ortolane_engine INTERFACE ${root} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(ortolane_engine INTERFACE ${defined})
  set(ORTOLANE_LAYER_TARGETS ${defined} PARENT_SCOPE)
endfunction()

# A program of the engine (gui/, console/), or a library of a program's
# parts: compiled against the programs' view, so that it includes no parser
# header either, and linked to the top layer (which brings the others; a
# library passes it on to whatever links it).
#
#   ortolane_engine_program(<target>)
function(ortolane_engine_program target)
  target_include_directories(${target} PRIVATE ${ORTOLANE_PROGRAMS_VIEW} ${CMAKE_BINARY_DIR}/generated)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE ${ORTOLANE_TOP_LAYER})
  else()
    target_link_libraries(${target} PUBLIC ${ORTOLANE_TOP_LAYER})
  endif()
endfunction()

# Fails the configuration when one of the given program targets could include
# a parser header, or the whole tree: when an include folder of its own, or
# of a library it links directly or through others, holds parser/. A program
# that links ortolane_engine, or adds the source root to its include path,
# is refused here before its sources are ever compiled.
#
#   ortolane_check_program_includes(<target>...)
function(ortolane_check_program_includes)
  foreach(program IN LISTS ARGN)
    set(pending ${program})
    set(seen)
    while(pending)
      list(POP_FRONT pending current)
      if(NOT TARGET ${current} OR current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      get_target_property(dirs ${current} INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
      if(current STREQUAL program)
        get_target_property(own_dirs ${current} INCLUDE_DIRECTORIES)
        get_target_property(own_links ${current} LINK_LIBRARIES)
        list(APPEND dirs ${own_dirs})
        list(APPEND links ${own_links})
      endif()
      foreach(dir IN LISTS dirs)
        if(dir AND IS_DIRECTORY ${dir}/parser)
          message(FATAL_ERROR "${program} sees the parser: ${dir} (through ${current}) holds parser/; "
                              "programs are compiled against the programs' view (ortolane_engine_program)")
        endif()
      endforeach()
      foreach(link IN LISTS links)
        if(link AND NOT link MATCHES "NOTFOUND$")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

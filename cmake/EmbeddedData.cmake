# Embeds the data files of predefined/data (the predefined-environment tables
# and their per-target index) into the engine, so that the programs need no
# data files at run time.
#
# Included from the top CMakeLists after the predefined layer exists. The same file
# is also run in script mode (cmake -P) by the build step it sets up: there it
# writes one small C++ source whose assembler block pulls every data file in
# as it is (.incbin), plus the directory of paths and sizes. The bytes never
# pass through the C++ compiler, so the build time stays flat however large
# the tables grow.

set(ORTOLANE_DATA_EXTENSIONS tbl idx)

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: DATA_ROOT and OUTPUT are given with -D.
  cmake_policy(SET CMP0057 NEW)
  set(globs)
  foreach(ext IN LISTS ORTOLANE_DATA_EXTENSIONS)
    list(APPEND globs ${DATA_ROOT}/*.${ext})
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${DATA_ROOT} ${globs})
  list(SORT files)

  # The order the bytes lie in (the directory stays sorted by path). A run
  # maps the program's pages some 64 KB at a time around each one it reads,
  # and reads the target index, the outside tables and the tables of its
  # one target alone: sorted by path, those of the newest targets lay among
  # the old ones', and a run mapped nearly all of the 470 KB of tables. So
  # the files every run reads come first, then each target's tables with
  # those it takes rows from: the Windows targets' first (most projects'),
  # then the others', the newest targets first in each; then the rest. They
  # lie in a section of their own, which the linker puts after the read-only
  # data of the code, so that the small tables every run reads lie together
  # there rather than after these.
  set(placed)
  foreach(file IN LISTS files)
    # The other units' names are searched a row at a time, never read
    # whole: they lie with the rest.
    if(file STREQUAL "targets.idx" OR (file MATCHES "^outside/" AND NOT file STREQUAL "outside/names.tbl"))
      list(APPEND placed ${file})
    endif()
  endforeach()
  file(STRINGS ${DATA_ROOT}/targets.idx targets REGEX "^[^#]")
  list(REVERSE targets)
  set(windows ${targets})
  list(FILTER windows INCLUDE REGEX "^[^ \t]+Win(32|64)?[ \t]")
  list(FILTER targets EXCLUDE REGEX "^[^ \t]+Win(32|64)?[ \t]")
  foreach(target IN LISTS windows targets)
    string(REGEX REPLACE "[ \t]+" ";" words "${target}")
    list(LENGTH words count)
    if(count LESS 3)
      continue()
    endif()
    list(GET words 1 intrinsic)
    list(GET words 2 system)
    set(pending intrinsics/${intrinsic}.tbl system/${system}.tbl)
    while(pending)
      list(POP_FRONT pending table)
      if(NOT table IN_LIST files OR table IN_LIST placed)
        continue()
      endif()
      list(APPEND placed ${table})
      file(STRINGS ${DATA_ROOT}/${table} uses REGEX "^rows [^ ]+")
      foreach(use IN LISTS uses)
        string(REGEX REPLACE "^rows ([^ ]+).*" "\\1.tbl" used "${use}")
        list(APPEND pending ${used})
      endforeach()
    endwhile()
  endforeach()
  foreach(file IN LISTS files)
    if(NOT file IN_LIST placed)
      list(APPEND placed ${file})
    endif()
  endforeach()

  set(body "// Generated from predefined/data by cmake/EmbeddedData.cmake; do not edit.\n")
  string(APPEND body "// The content hashes below change this text whenever a file changes, so that\n")
  string(APPEND body "// compiler caches, which do not look into .incbin files, rebuild it.\n")
  string(APPEND body "#include \"predefined/EmbeddedData.h\"\n\n")
  set(assembly)
  set(declarations)
  set(entries)
  set(index 0)
  foreach(file IN LISTS files)
    file(SHA256 ${DATA_ROOT}/${file} hash)
    file(SIZE ${DATA_ROOT}/${file} size)
    string(APPEND body "// ${hash} ${file}\n")
    set(path "${DATA_ROOT}/${file}")
    string(REPLACE "\\" "\\\\\\\\" path "${path}")
    string(REPLACE "\"" "\\\\\\\"" path "${path}")
    set(symbol "ortolane_embedded_${index}")
    set(assembly_of_${index} "    \".globl ${symbol}\\n.hidden ${symbol}\\n${symbol}:\\n.incbin \\\"${path}\\\"\\n.byte 0\\n\"\n")
    string(APPEND declarations "extern \"C\" __attribute__((visibility(\"hidden\"))) const char ${symbol}[];\n")
    string(APPEND entries "    {\"${file}\", {${symbol}, ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  # A zero byte ends every file, so that even an empty file has an address of its own.
  foreach(file IN LISTS placed)
    list(FIND files ${file} at)
    string(APPEND assembly "${assembly_of_${at}}")
  endforeach()
  string(APPEND body "\n__asm__(\n    \".pushsection ortolane_embedded,\\\"a\\\",@progbits\\n\"\n")
  string(APPEND body "${assembly}    \".popsection\\n\");\n\n${declarations}\n")
  string(APPEND body "namespace orl::detail {\n\nextern const TEmbeddedFile kEmbeddedFiles[] = {\n${entries}")
  string(APPEND body "    {{}, {}}};\nextern const std::size_t kEmbeddedFileCount = ${index};\n\n}  // namespace orl::detail\n")

  file(WRITE ${OUTPUT} "${body}")
  return()
endif()

get_filename_component(ORTOLANE_DATA_ROOT ${CMAKE_CURRENT_LIST_DIR}/../predefined/data ABSOLUTE)
set(data_globs)
foreach(ext IN LISTS ORTOLANE_DATA_EXTENSIONS)
  list(APPEND data_globs ${ORTOLANE_DATA_ROOT}/*.${ext})
endforeach()
file(GLOB_RECURSE ORTOLANE_DATA_FILES CONFIGURE_DEPENDS ${data_globs})

set(ORTOLANE_EMBEDDED_SOURCE ${CMAKE_BINARY_DIR}/generated/EmbeddedDataFiles.cpp)
add_custom_command(
  OUTPUT ${ORTOLANE_EMBEDDED_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DDATA_ROOT=${ORTOLANE_DATA_ROOT} -DOUTPUT=${ORTOLANE_EMBEDDED_SOURCE}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${ORTOLANE_DATA_FILES} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the predefined-environment tables"
  VERBATIM)
# The object takes the files' bytes at assembly time: rebuild it when one changes.
set_source_files_properties(${ORTOLANE_EMBEDDED_SOURCE} PROPERTIES OBJECT_DEPENDS "${ORTOLANE_DATA_FILES}")
target_sources(ortolane_predefined PRIVATE ${ORTOLANE_EMBEDDED_SOURCE})

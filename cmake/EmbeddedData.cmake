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
  set(globs)
  foreach(ext IN LISTS ORTOLANE_DATA_EXTENSIONS)
    list(APPEND globs ${DATA_ROOT}/*.${ext})
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${DATA_ROOT} ${globs})
  list(SORT files)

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
    # A zero byte ends every file, so that even an empty file has an address of its own.
    string(APPEND assembly "    \".globl ${symbol}\\n.hidden ${symbol}\\n${symbol}:\\n.incbin \\\"${path}\\\"\\n.byte 0\\n\"\n")
    string(APPEND declarations "extern \"C\" __attribute__((visibility(\"hidden\"))) const char ${symbol}[];\n")
    string(APPEND entries "    {\"${file}\", {${symbol}, ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body "\n__asm__(\n    \".pushsection .rodata.ortolane_embedded,\\\"a\\\",@progbits\\n\"\n")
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

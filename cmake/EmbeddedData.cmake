# Embeds the data files of predefined/data (the predefined-environment tables
# and their per-target index) into the engine, so that the programs need no
# data files at run time.
#
# Included from the top CMakeLists after the predefined layer exists. The same file
# is also run in script mode (cmake -P) by the build step it sets up: there it
# writes one C++ source that holds every data file as an array of bytes.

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
  string(APPEND body "#include \"predefined/EmbeddedData.h\"\n\nnamespace orl::detail {\nnamespace {\n")
  set(entries)
  set(index 0)
  foreach(file IN LISTS files)
    file(READ ${DATA_ROOT}/${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    # 32 bytes per line, then every byte as 0xNN.
    string(REPEAT "[0-9a-f]" 64 line_pattern)
    string(REGEX REPLACE "(${line_pattern})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # A zero byte ends every array, so that even an empty file has one element.
    string(APPEND body "const unsigned char kData${index}[] = {\n${bytes}0x00};\n")
    string(APPEND entries "    {\"${file}\", {reinterpret_cast<const char*>(kData${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body "}  // namespace\n\nextern const TEmbeddedFile kEmbeddedFiles[] = {\n${entries}")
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
target_sources(ortolane_predefined PRIVATE ${ORTOLANE_EMBEDDED_SOURCE})

# Embeds the default templates (templates/) into the engine, so that the
# programs can install them into the user's default templates folder without
# any file beside the binary. Run in script mode by the build step it sets up.

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB files RELATIVE ${DATA_ROOT} ${DATA_ROOT}/*)
  list(SORT files)
  set(body "// Generated from templates/ by cmake/EmbeddedTemplates.cmake; do not edit.\n")
  string(APPEND body "#include \"docwriter/site/NDefaultTemplates.h\"\n\nnamespace orl {\nnamespace {\n")
  set(entries)
  set(index 0)
  foreach(file IN LISTS files)
    if(IS_DIRECTORY ${DATA_ROOT}/${file})
      continue()
    endif()
    file(READ ${DATA_ROOT}/${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REPEAT "[0-9a-f]" 64 line_pattern)
    string(REGEX REPLACE "(${line_pattern})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const unsigned char kTemplate${index}[] = {\n${bytes}0x00};\n")
    string(APPEND entries "    {\"${file}\", {reinterpret_cast<const char*>(kTemplate${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body "}  // namespace\n\nconst std::vector<TTemplateFile>& DefaultTemplateFiles() {\n")
  string(APPEND body "  static const std::vector<TTemplateFile> Files = {\n${entries}  };\n  return Files;\n}\n\n}  // namespace orl\n")
  file(WRITE ${OUTPUT} "${body}")
  return()
endif()

get_filename_component(ORTOLANE_TEMPLATES_ROOT ${CMAKE_CURRENT_LIST_DIR}/../templates ABSOLUTE)
file(GLOB ORTOLANE_TEMPLATE_FILES CONFIGURE_DEPENDS ${ORTOLANE_TEMPLATES_ROOT}/*)
set(ORTOLANE_TEMPLATES_SOURCE ${CMAKE_BINARY_DIR}/generated/EmbeddedTemplates.cpp)
add_custom_command(
  OUTPUT ${ORTOLANE_TEMPLATES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DDATA_ROOT=${ORTOLANE_TEMPLATES_ROOT} -DOUTPUT=${ORTOLANE_TEMPLATES_SOURCE}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${ORTOLANE_TEMPLATE_FILES} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the default templates"
  VERBATIM)
target_sources(ortolane_docwriter PRIVATE ${ORTOLANE_TEMPLATES_SOURCE})

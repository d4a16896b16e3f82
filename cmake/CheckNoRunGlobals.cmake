# Fails when a source file of the given folders reads the current run through
# a process-wide pointer instead of the run it was handed: the names
# AnalysisGlobals and SourceRun, RunPart<...>() and CurrentCompiler(). Comments
# count too, so that no text points the reader at the old way.
#
#   cmake -DROOT=<source root> -DFOLDERS=<folder;...> -P CheckNoRunGlobals.cmake

set(patterns
  "(^|[^A-Za-z0-9_])AnalysisGlobals([^A-Za-z0-9_]|$)"
  "(^|[^A-Za-z0-9_])SourceRun([^A-Za-z0-9_]|$)"
  "RunPart<"
  "CurrentCompiler\\(\\)")

if(NOT FOLDERS)
  message(FATAL_ERROR "no folders given")
endif()

set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.def)
  if(NOT files)
    message(FATAL_ERROR "no sources in ${ROOT}/${folder}")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      foreach(pattern IN LISTS patterns)
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH name ${ROOT} ${file})
          string(APPEND found "${name}:${number}: ${line}\n")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "reads of the current run (take the run as a parameter instead):\n${found}")
endif()
message(STATUS "no reads of the current run in: ${FOLDERS}")

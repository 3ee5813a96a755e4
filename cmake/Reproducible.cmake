# Two builds of one commit give the same bytes, whatever folder they are built in, whenever and by
# whomever: nothing the build writes depends on the folder, the clock or chance. Included by the
# top-level CMakeLists.txt after project(), for every target (tests too).

# Folders: the compiler names the source folder /setup and the build folder /setup/build in what it
# writes (__FILE__, the intermediate code the link-time optimiser reads, debugging information).
# The build folder is named last: it may lie inside the source folder, and the last match wins.
# Absolute names: with relative ones GCC would write the folder it runs in beside them. (GCC 12
# still writes each source's full path as the name of its translation unit into the intermediate
# code: the objects of two folders differ there, the linked files do not, having neither
# debugging information nor symbols; scripts/reproduce.sh compares those.)
add_compile_options(
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=/setup>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=/setup/build>")

# Chance: an object that carries intermediate code names its sections after a random number, drawn
# anew for every compilation unless a seed is given. The seed is the object's own path in the build
# folder: fixed, and different for every object.
foreach(lang C CXX)
  string(REPLACE "<FLAGS>" "<FLAGS> -frandom-seed=<OBJECT>" CMAKE_${lang}_COMPILE_OBJECT
         "${CMAKE_${lang}_COMPILE_OBJECT}")
endforeach()

# The clock: a program or library would carry the time it was linked (in its file header, and a
# library in its export directory too); it carries 0.
add_link_options(-Wl,--no-insert-timestamp)

# Static libraries: members in the order given, with zero dates and owners and one file mode,
# whatever the host's binutils were built to do by default.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()

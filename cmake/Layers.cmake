# The layers, kept by the build. Every include names a header by its path from the project
# root ("agents/World.h"), and a target sees only the folders of what it links: each target
# that owns a folder puts that folder, and only it, under an include root of its own in the
# build tree (a link to the folder at its path), which the targets that link it inherit with
# its other usage requirements. So an include that reaches a library its target does not link
# does not compile. scripts/check-includes.py holds every file to the same rule, headers that
# nothing compiles and folders that several targets share included, from the targets as
# dreadmoor_write_layers() writes them out.

# Makes target the owner of folder (a path from the project root): its include root shows
# that folder, PUBLIC to what links a library, PRIVATE to an executable.
function(dreadmoor_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY DREADMOOR_FOLDERS ${folder})
endfunction()

function(dreadmoor_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    dreadmoor_targets_in(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes every target of the build as check-includes.py reads it, one fact a line: its
# folders, its sources, and what it links (LINK_LIBRARIES: everything it names;
# INTERFACE_LINK_LIBRARIES: what it hands on to the targets that link it).
function(dreadmoor_write_layers path)
  dreadmoor_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    string(APPEND text "target\t${target}\t${dir}\n")
    foreach(property DREADMOOR_FOLDERS SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${target} ${property})
      if(values)
        foreach(value ${values})
          string(APPEND text "${property}\t${target}\t${value}\n")
        endforeach()
      endif()
    endforeach()
  endforeach()
  file(WRITE ${path} "${text}")
endfunction()

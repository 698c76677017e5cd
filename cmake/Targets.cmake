# The C++ sources at and below the given folders of the current one.
function(qm_sources variable)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# The names of the folders directly inside `folder` that hold C++ sources.
function(qm_source_folders variable folder)
    file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${folder}/*/*.cpp)
    list(TRANSFORM sources REPLACE "/.*" "")
    list(REMOVE_DUPLICATES sources)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# The sanitizer presets build the project's libraries shared: there the fifty test programs, each holding a static
# copy of them all, took 12 GB of disk.
set(QM_LIBRARY_TYPE STATIC CACHE STRING "How the project's own libraries are built: STATIC or SHARED")
set_property(CACHE QM_LIBRARY_TYPE PROPERTY STRINGS STATIC SHARED)

# qm_library(NAME FOLDERS ... [PUBLIC ...] [PRIVATE ...]): a library of the sources in those folders.
function(qm_library name)
    cmake_parse_arguments(arg "" "" "FOLDERS;PUBLIC;PRIVATE" ${ARGN})
    qm_sources(sources ${arg_FOLDERS})
    add_library(${name} ${QM_LIBRARY_TYPE} ${sources})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# In a unity build, which the sanitizer and lint presets use to parse the common headers less often, each folder is
# one translation unit. Names that are private to a file therefore have to differ within its folder.
function(qm_join_sources_by_folder directory)
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "^/.*\\.cpp$")
        foreach(source ${sources})
            cmake_path(GET source PARENT_PATH folder)
            cmake_path(GET folder FILENAME group)
            set_source_files_properties(${source} DIRECTORY ${directory} PROPERTIES UNITY_GROUP ${group})
        endforeach()
    endforeach()
    get_directory_property(children DIRECTORY ${directory} SUBDIRECTORIES)
    foreach(child ${children})
        qm_join_sources_by_folder(${child})
    endforeach()
endfunction()

# Includes are written from the project's root, so the compiler alone would let any folder include any other.
add_custom_target(layers ALL COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/check-layers)

# Everything that the end-to-end scenarios, the benchmarks and the demo start.
add_custom_target(programs)

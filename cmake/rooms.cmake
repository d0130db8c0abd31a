# The rooms of src/ and the headers each may include.

# Fails the configuration when a source or header of src/FOLDER includes a project
# header ("...") that matches none of the patterns: each pattern is a regular
# expression matched from the start of the included path. The folder's own files
# are checked, its subfolders by their own call.
function(morv_allowed_includes folder)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.hpp)
    foreach(file ${files})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(include ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${include}")
            set(allowed FALSE)
            foreach(pattern ${ARGN})
                if(header MATCHES "^${pattern}")
                    set(allowed TRUE)
                    break()
                endif()
            endforeach()
            if(NOT allowed)
                message(FATAL_ERROR "${file}: src/${folder} may not include \"${header}\"")
            endif()
        endforeach()
    endforeach()
endfunction()

# A room's library: its sources (relative to the folder), headers found from src/.
function(morv_room_library target)
    cmake_parse_arguments(ROOM "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${target} STATIC ${ROOM_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} ${ROOM_LIBRARIES})
endfunction()

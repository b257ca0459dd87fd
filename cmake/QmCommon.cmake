# Compiler settings shared by every target of the project.

set(QM_WARNING_FLAGS -Wall -Wextra)
if(QM_WERROR)
    list(APPEND QM_WARNING_FLAGS -Werror)
endif()

set(QM_SANITIZER_FLAGS "")
if(QM_FUZZ)
    # Every library is instrumented for coverage; the targets add libFuzzer.
    set(QM_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
elseif(QM_SANITIZE)
    set(QM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
endif()

# Applies the project's warning and sanitizer flags to a target.
function(qm_target_defaults target)
    target_compile_options(${target} PRIVATE ${QM_WARNING_FLAGS} ${QM_SANITIZER_FLAGS})
    if(QM_SANITIZER_FLAGS)
        target_link_options(${target} PRIVATE ${QM_SANITIZER_FLAGS})
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_FOREACH
        QT_NO_KEYWORDS)
endfunction()

# Builds one library of the project from the sources of its folder: the
# folder alone, or with RECURSE the folder and all its subfolders. A library
# without .cpp files becomes an interface library. The project root is the one
# include root: every include is path-qualified ("foundation/uQmGlobals.h").
#   qm_add_library(<name> [RECURSE] [EXCLUDE <file>...]
#                  [PUBLIC <dependency>...] [PRIVATE <dependency>...])
function(qm_add_library name)
    cmake_parse_arguments(ARG "RECURSE" "" "EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
    set(patterns
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    endif()
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${ex}")
    endforeach()
    set(has_cpp FALSE)
    foreach(s IN LISTS sources)
        if(s MATCHES "\\.cpp$")
            set(has_cpp TRUE)
        endif()
    endforeach()
    if(has_cpp)
        add_library(${name} STATIC ${sources})
        qm_target_defaults(${name})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
        if(QM_SANITIZER_FLAGS)
            target_link_options(${name} INTERFACE ${QM_SANITIZER_FLAGS})
        endif()
    else()
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    endif()
endfunction()

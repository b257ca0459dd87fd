# Compiler settings shared by every target of the project.

# Build speed. The sanitizer build of the tests compiles and links about a
# hundred programs against every layer: as shared libraries the layers are
# linked once, not copied into each test (scripts/test.sh turns this on), and
# the precompiled Qt and standard headers spare each file parsing them again.
option(QM_SHARED_LIBS "Build the project's libraries as shared libraries" OFF)
option(QM_PCH "Precompile the Qt and standard headers" ON)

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

# The precompiled headers by the highest Qt module a target may include:
# 1 Core, 2 Gui, 3 Widgets, 4 Print Support. A library gets those its own
# sources can see, never more: a core library that cannot include a widget
# header does not get one through its precompiled header either.
set(QM_PCH_STANDARD <algorithm> <functional> <memory> <utility> <vector>)
set(QM_PCH_QT_1 <QtCore>)
set(QM_PCH_QT_2 ${QM_PCH_QT_1} <QtGui>)
set(QM_PCH_QT_3 ${QM_PCH_QT_2} <QtWidgets>)
set(QM_PCH_QT_4 ${QM_PCH_QT_3} <QtPrintSupport>)

# The Qt level of a list of dependencies: the highest Qt module among them or
# among the public levels of the project's libraries they name.
function(qm_qt_level out)
    set(level 0)
    foreach(dep IN LISTS ARGN)
        set(dep_level 0)
        if(dep STREQUAL "Qt6::Core")
            set(dep_level 1)
        elseif(dep STREQUAL "Qt6::Gui")
            set(dep_level 2)
        elseif(dep STREQUAL "Qt6::Widgets")
            set(dep_level 3)
        elseif(dep STREQUAL "Qt6::PrintSupport")
            set(dep_level 4)
        elseif(TARGET ${dep} AND NOT dep MATCHES "::")
            get_target_property(dep_level ${dep} QM_QT_LEVEL)
            if(NOT dep_level)
                set(dep_level 0)
            endif()
        endif()
        if(dep_level GREATER level)
            set(level ${dep_level})
        endif()
    endforeach()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

# Gives a target the precompiled headers of a Qt level (see above). A
# precompiled header costs about as much as a dozen files parsing the headers
# themselves, so a library of only a few files goes without.
set(QM_PCH_MIN_SOURCES 8)
function(qm_target_pch target level)
    if(QM_PCH AND level GREATER 0)
        target_precompile_headers(${target} PRIVATE ${QM_PCH_STANDARD} ${QM_PCH_QT_${level}})
    endif()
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
    set(cpp_count 0)
    foreach(s IN LISTS sources)
        if(s MATCHES "\\.cpp$")
            math(EXPR cpp_count "${cpp_count} + 1")
        endif()
    endforeach()
    qm_qt_level(public_level ${ARG_PUBLIC})
    if(cpp_count GREATER 0)
        set(kind STATIC)
        if(QM_SHARED_LIBS)
            set(kind SHARED)
        endif()
        add_library(${name} ${kind} ${sources})
        qm_target_defaults(${name})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
        if(QM_SANITIZER_FLAGS)
            target_link_options(${name} INTERFACE ${QM_SANITIZER_FLAGS})
        endif()
        if(cpp_count GREATER_EQUAL QM_PCH_MIN_SOURCES)
            qm_qt_level(own_level ${ARG_PUBLIC} ${ARG_PRIVATE})
            qm_target_pch(${name} ${own_level})
        endif()
    else()
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    endif()
    set_target_properties(${name} PROPERTIES QM_QT_LEVEL ${public_level})
endfunction()

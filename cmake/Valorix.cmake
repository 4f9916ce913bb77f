# Shared helpers for the module and test folders.

# valorix_module(<name> [DEPS <targets>...] [EXCLUDE <files>...])
# One static library per layer folder, made of every .cpp in that folder
# (and its sub-folders) but the EXCLUDE ones (a library of their own).
# Includes are written from the project root: #include "pdf/PdfTypes.h".
function(valorix_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A layer whose code has not been written yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# valorix_gtest(<target> LIBS <targets>... [ENV <k=v>...])
# One GoogleTest program per test folder, made of every .cpp in it.
function(valorix_gtest target)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
      VALORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VALORIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()

# valorix_test_tool(<variable> <program> <package>)
# Finds a program that only some tests need. Without it those tests are left
# out with a message naming the package (scripts/install-test-deps.sh
# installs it), instead of failing the configuration; the caller adds them
# under if(<variable>).
function(valorix_test_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(STATUS "${program} not found (package ${package}): the tests that need it are skipped")
  endif()
endfunction()

# Files of a target compile in batches (CMake's unity builds) unless ZORVI_UNITY_BUILD is off: they
# share most of their headers, and a batch compiles in little more time than one of its files.
# Every .cpp keeps its file-private names unique within its target, so that any batch compiles.
option(ZORVI_UNITY_BUILD "Build libraries, programs and tests in batches of files" ON)
set(ZORVI_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a unity build")

# zorvi_unity(TARGET): batch the target's files when unity builds are on.
function(zorvi_unity target)
  if(ZORVI_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZORVI_UNITY_BATCH_SIZE})
    # A batch includes its files, so GCC takes their classes for a header's and warns where one
    # holds a type of the file's own unnamed namespace; in a file of its own that is sound.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# zorvi_library(NAME DIR <folder> [DEPS ...]): one static library from every .cpp under a folder.
function(zorvi_library name)
  cmake_parse_arguments(ARG "" "DIR;INCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} nlohmann_json::nlohmann_json fmt::fmt Threads::Threads)
  target_precompile_headers(${name} REUSE_FROM zorvi_pch)
  zorvi_unity(${name})
endfunction()

# One static library per subsystem folder: every .cpp and .h in the folder
# (not below it) belongs to it, so parallel work on separate files needs no
# edit of a shared list.
# WINDOWLESS marks a library that stands on Qt Core alone.
function(jibu_subsystem name)
  cmake_parse_arguments(ARG "WINDOWLESS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  if(ARG_WINDOWLESS)
    jibu_precompiled_headers(${name} core)
  else()
    jibu_precompiled_headers(${name} widgets)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The tests' own code (cases, fixtures, fakes) drives the libraries under test
# and does little work itself: compiled unoptimised it builds in about a
# quarter less time, while the libraries keep the build type's optimisation,
# so the tests run what users run.
function(jibu_unoptimised_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# One GoogleTest executable per subsystem test folder.
function(jibu_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  jibu_unoptimised_test_code(${name})
  jibu_precompiled_headers(${name} tests)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test Qt6::Widgets)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# One program per .cpp of the current folder (benchmarks, fuzz targets): each
# names the libraries it links in a "// links:" line at its top. The names of
# the programs made are returned in <out_var>.
function(jibu_programs_from_sources out_var)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(names)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    file(STRINGS ${src} links_line REGEX "^// links:")
    string(REPLACE "// links:" "" links "${links_line}")
    separate_arguments(links)
    add_executable(${name} ${src})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${links})
    list(APPEND names ${name})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# The names among the given ones that are targets of this build, in order
# (the libraries of the subsystems present), into <out_var>.
function(jibu_existing_targets out_var)
  set(found)
  foreach(name IN LISTS ARGN)
    if(TARGET ${name})
      list(APPEND found ${name})
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

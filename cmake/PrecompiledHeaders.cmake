# Precompiled headers. Nearly all of the compile time of a file of ours went
# to reading the Qt, standard library and GoogleTest headers it includes:
# those are compiled once per kind of target below and every target of that
# kind starts from them. A precompiled header serves only files compiled with
# the same Qt definitions and optimisation, hence one per kind:
#   core    - the windowless libraries (Qt Core alone)
#   widgets - the libraries with windows and the programs
#   tests   - the test programs and their fixtures (unoptimised, GoogleTest)
# A file still includes what it uses: a build without them compiles alike.
option(JIBU_PRECOMPILED_HEADERS "Compile the common headers once per kind of target" ON)

# QObject (and what includes it) stays out of the windowless set: it makes
# "slots", "signals" and "emit" words of Qt's in every file.
set(jibu_common_headers <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
    <vector> <QtCore/QDateTime> <QtCore/QString>)
set(jibu_widget_headers <QtCore/QObject> <QtCore/QTimer> <QtGui/QImage> <QtGui/QPainter>
    <QtWidgets/QDialog> <QtWidgets/QWidget>)

if(JIBU_PRECOMPILED_HEADERS)
  set(jibu_pch_anchor ${CMAKE_BINARY_DIR}/precompiled_headers_anchor.cpp)
  file(WRITE ${jibu_pch_anchor} "// Gives the precompiled headers a target to be compiled for.\n")

  add_library(jibu_pch_core STATIC ${jibu_pch_anchor})
  target_link_libraries(jibu_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(jibu_pch_core PRIVATE ${jibu_common_headers})

  add_library(jibu_pch_widgets STATIC ${jibu_pch_anchor})
  target_link_libraries(jibu_pch_widgets PRIVATE Qt6::Widgets Qt6::PrintSupport Qt6::Network)
  target_precompile_headers(jibu_pch_widgets PRIVATE ${jibu_common_headers} ${jibu_widget_headers})
endif()

# Makes `target` start from the precompiled headers of `kind`.
function(jibu_precompiled_headers target kind)
  if(JIBU_PRECOMPILED_HEADERS)
    if(kind STREQUAL "tests" AND NOT TARGET jibu_pch_tests)
      find_package(GTest REQUIRED)
      add_library(jibu_pch_tests STATIC ${jibu_pch_anchor})
      # Qt Widgets alone: a test program may link more of Qt, never less.
      target_link_libraries(jibu_pch_tests PRIVATE GTest::gtest Qt6::Widgets)
      target_compile_options(jibu_pch_tests PRIVATE -O0)
      target_precompile_headers(jibu_pch_tests PRIVATE <gtest/gtest.h> ${jibu_common_headers}
                                ${jibu_widget_headers})
    endif()
    target_precompile_headers(${target} REUSE_FROM jibu_pch_${kind})
  endif()
endfunction()

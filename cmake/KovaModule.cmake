# kova_module(NAME [PUBLIC folder ...] [PRIVATE folder ...] [TESTS folder ...]) builds the
# folder's library kova_NAME from every *.cpp in it that is not a test, and the test executable
# kova_NAME_tests from every *_test.cpp beside them. The library links the libraries of the
# folders it includes: PUBLIC those its headers include, PRIVATE those only its sources include.
# The tests link the folder's library and the TESTS folders that only the tests include.
# scripts/check-layers.sh holds these lists to the includes and to the allowed edges.
function(kova_module name)
  cmake_parse_arguments(KM "" "" "PUBLIC;PRIVATE;TESTS" ${ARGN})
  if(KM_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kova_module(${name}): name the folders it links under PUBLIC, PRIVATE or "
      "TESTS, not: ${KM_UNPARSED_ARGUMENTS}")
  endif()
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(_sources ${_all})
  if(_tests)
    list(REMOVE_ITEM _sources ${_tests})
  endif()
  if(NOT _sources)
    set(_sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kova_${name} STATIC ${_sources})
  target_link_libraries(kova_${name} PUBLIC kova_flags simdjson::simdjson nlohmann_json::nlohmann_json
    date::date-tz ICU::uc ICU::i18n PkgConfig::PLIST Threads::Threads)
  list(TRANSFORM KM_PUBLIC PREPEND kova_)
  list(TRANSFORM KM_PRIVATE PREPEND kova_)
  list(TRANSFORM KM_TESTS PREPEND kova_)
  target_link_libraries(kova_${name} PUBLIC ${KM_PUBLIC} PRIVATE ${KM_PRIVATE})
  if(_tests)
    add_executable(kova_${name}_tests ${_tests})
    target_link_libraries(kova_${name}_tests PRIVATE kova_${name} ${KM_TESTS}
      GTest::gmock GTest::gtest GTest::gtest_main)
    gtest_discover_tests(kova_${name}_tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "KOVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

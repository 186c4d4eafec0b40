# Every test program runs under Wine in the build tree's own prefix. The
# fixture "wine" creates the prefix on first use and starts Xvfb and a
# persistent wineserver; its cleanup stops both, so nothing lingers after
# a run and two build trees never share state.

set(VL_TEST_STATE_DIR ${CMAKE_BINARY_DIR}/wine)
file(MAKE_DIRECTORY ${VL_TEST_STATE_DIR})
set(VL_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)

add_test(NAME wine_setup COMMAND ${VL_SCRIPTS}/wine-prefix.sh setup ${VL_TEST_STATE_DIR})
set_tests_properties(wine_setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
add_test(NAME wine_cleanup COMMAND ${VL_SCRIPTS}/wine-prefix.sh cleanup ${VL_TEST_STATE_DIR})
set_tests_properties(wine_cleanup PROPERTIES FIXTURES_CLEANUP wine)

# The fixture "nginx" (scripts/nginx-fixture.sh): Debian's nginx on a free
# loopback port, serving files it generates; the port is in
# <build>/nginx/port. Its cleanup stops it by its pid.
set(VL_NGINX_STATE_DIR ${CMAKE_BINARY_DIR}/nginx)
add_test(NAME nginx_setup COMMAND ${VL_SCRIPTS}/nginx-fixture.sh setup ${VL_NGINX_STATE_DIR})
set_tests_properties(nginx_setup PROPERTIES FIXTURES_SETUP nginx TIMEOUT 60)
add_test(NAME nginx_cleanup COMMAND ${VL_SCRIPTS}/nginx-fixture.sh cleanup ${VL_NGINX_STATE_DIR})
set_tests_properties(nginx_cleanup PROPERTIES FIXTURES_CLEANUP nginx)

# GoogleTest from Debian's sources, built with the same cross toolchain.
set(VL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${VL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# vl_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [SERIAL] [STATE dir])
#   A GoogleTest program run under Wine. The build tree's path is given to it
#   in VL_BUILD_DIR (as a Unix path; tests map it through Z:). STATE runs it
#   in another prefix (see vl_add_fresh_prefix); its fixture is then the
#   caller's to require instead of "wine".
function(vl_add_test name)
  cmake_parse_arguments(A "SERIAL" "TIMEOUT;STATE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gtest gtest_main)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT A_STATE)
    set(A_STATE ${VL_TEST_STATE_DIR})
  endif()
  add_test(NAME ${name}
           COMMAND ${VL_SCRIPTS}/wine-run.sh ${A_STATE} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${A_TIMEOUT}
                       ENVIRONMENT "VL_BUILD_DIR=${CMAKE_BINARY_DIR};VL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(A_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()

# vl_add_fresh_prefix(<fixture> <state dir>)
#   A prefix of its own in <state dir>, made fresh every time the fixture is
#   set up (tests <fixture>_setup and <fixture>_cleanup), for installs whose
#   system files, fonts and shell registration other tests must not see.
function(vl_add_fresh_prefix fixture state)
  add_test(NAME ${fixture}_setup
           COMMAND sh -c "'${VL_SCRIPTS}/wine-prefix.sh' cleanup '${state}' && rm -rf '${state}/prefix' && '${VL_SCRIPTS}/wine-prefix.sh' setup '${state}'")
  set_tests_properties(${fixture}_setup PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 600)
  add_test(NAME ${fixture}_cleanup COMMAND ${VL_SCRIPTS}/wine-prefix.sh cleanup ${state})
  set_tests_properties(${fixture}_cleanup PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

# Installs the built libraries into a fresh prefix and builds examples/embed against that copy
# alone, so that a header left out of the install or a broken export fails here.
# Run by ctest: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... [-DCXX=...] -P <this file>
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(embed ${WORK_DIR}/embed)
file(REMOVE_RECURSE ${WORK_DIR})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(header cad/cad.h cad/Version.h cad/VersionNumbers.h platform/QtControlHost.h
               platform/Graphics.h lib/cmake/ZiVAD/ZiVADConfigVersion.cmake)
  if(NOT EXISTS ${prefix}/include/${header} AND NOT EXISTS ${prefix}/${header})
    message(FATAL_ERROR "not installed: ${header}")
  endif()
endforeach()
file(GLOB_RECURSE private_headers ${prefix}/*Priv.h)
if(private_headers)
  message(FATAL_ERROR "private headers were installed: ${private_headers}")
endif()

# Only the fresh prefix may supply the package: no package registry, no source tree.
set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/embed -B ${embed} -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
if(CXX)
  list(APPEND configure -DCMAKE_CXX_COMPILER=${CXX})
endif()
if(LAUNCHER)
  list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${embed})
if(NOT EXISTS ${embed}/zv_embed)
  message(FATAL_ERROR "the embed example was not built")
endif()
file(STRINGS ${embed}/CMakeCache.txt found REGEX "^ZiVAD_DIR:")
if(NOT found MATCHES "${prefix}")
  message(FATAL_ERROR "ZiVAD was not found in the installed copy: ${found}")
endif()
message(STATUS "examples/embed built against ${prefix}")

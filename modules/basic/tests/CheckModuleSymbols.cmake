# Checks a built function library: its dynamic symbol table defines exactly the 17 entry points, and it
# needs nothing beyond the C and C++ runtimes (plus the sanitizer runtimes in the sanitizer build).
# Arguments: -DMODULE=<file> -DSANITIZE=<ON|OFF> [-DNM=<nm>] [-DREADELF=<readelf>]
if(NOT NM)
  find_program(NM nm REQUIRED)
endif()
if(NOT READELF)
  find_program(READELF readelf REQUIRED)
endif()

set(expected
  InitCBFuncs KxLib_Description KxLib_Number KxLib_Type kxl_AbortKxFtnU kxl_AnalyticalDerivatives
  kxl_AutoEstimates kxl_FTN kxl_FtnCategory kxl_FtnFirstNum kxl_FtnIsLinear kxl_FtnLastNum kxl_FtnName
  kxl_FtnOffSet kxl_MultiFitGenerateConfigs kxl_MultiFitPermitted kxl_SelectFTN)
list(SORT expected)

execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" rows "${out}")
set(defined)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^.* " "" name "${row}")
  list(APPEND defined "${name}")
endforeach()
list(SORT defined)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ:\n  got      ${defined}\n  expected ${expected}")
endif()

execute_process(COMMAND ${READELF} -d ${MODULE} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${MODULE}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${out}")
set(allowed "^(libc\\.so\\.6|libm\\.so\\.6|libstdc\\+\\+\\.so\\.6|libgcc_s\\.so\\.1)$")
if(SANITIZE)
  set(allowed "^(libc\\.so\\.6|libm\\.so\\.6|libstdc\\+\\+\\.so\\.6|libgcc_s\\.so\\.1|libasan\\.so\\.[0-9]+|libubsan\\.so\\.[0-9]+)$")
endif()
foreach(entry IN LISTS needed)
  string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" lib "${entry}")
  if(NOT lib MATCHES "${allowed}")
    message(FATAL_ERROR "unexpected dependency ${lib} of ${MODULE}")
  endif()
endforeach()

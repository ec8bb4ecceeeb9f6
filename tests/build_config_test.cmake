# The scrambler settings' configure checks, a case a process: cmake -DSOURCE=<repo> -P this file.
set(good_table "jO15zfL_QZy4D3mnN6KwCoAMpxudaVE9BqlRXsSI8HFeW0t2cvTbGrP-kh7gYUJi")
set(good_key "v7Kp2QzXa")
set(good_control "m3Rt8WcLe")
# A list separator is a symbol like any other; it travels as @SEMI@ through the case list.
string(REPLACE "j" "@SEMI@" semicolon_table "${good_table}")
string(REPLACE "j" "\\" backslash_table "${good_table}")
string(REPLACE "j" "=" pad_table "${good_table}")
string(REPLACE "O" "j" repeat_table "${good_table}")
string(REPLACE "j" " " space_table "${good_table}")
string(REPLACE "j" "\t" tab_table "${good_table}")
string(SUBSTRING "${good_table}" 0 63 short_table)

# name | table | key | control key | expected message ("" = accepted)
set(cases
  "good|${good_table}|${good_key}|${good_control}|"
  "semicolon|${semicolon_table}|${good_key}|${good_control}|"
  "backslash|${backslash_table}|${good_key}|${good_control}|"
  "short|${short_table}|${good_key}|${good_control}|must hold exactly 64 symbols (it holds 63)"
  "pad|${pad_table}|${good_key}|${good_control}|must not contain \"=\""
  "repeat|${repeat_table}|${good_key}|${good_control}|position 1 repeats position 0"
  "space|${space_table}|${good_key}|${good_control}|"
  "tab|${tab_table}|${good_key}|${good_control}|must be printable ASCII (position 0 is not)"
  "short key|${good_table}|v7Kp2QzX|${good_control}|CITYDRIFT_SCRAMBLE_KEY must be exactly 9 ASCII characters (it has 8)"
  "long control|${good_table}|${good_key}|m3Rt8WcLe1|CITYDRIFT_SCRAMBLE_CONTROL_KEY must be exactly 9 ASCII characters (it has 10)"
  "same keys|${good_table}|${good_key}|${good_key}|must differ"
)

set(failures 0)
foreach(entry IN LISTS cases)
  # Fields are split by hand: a table may itself hold the list separator.
  string(REGEX MATCH "^([^|]*)\\|(.*)\\|([^|]*)\\|([^|]*)\\|([^|]*)$" matched "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(table "${CMAKE_MATCH_2}")
  set(key "${CMAKE_MATCH_3}")
  set(control "${CMAKE_MATCH_4}")
  set(expected "${CMAKE_MATCH_5}")
  string(REPLACE "@SEMI@" ";" table "${table}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DTABLE=${table}" "-DKEY=${key}" "-DCONTROL_KEY=${control}"
            -P ${SOURCE}/cmake/ScramblerCheck.cmake
    RESULT_VARIABLE result ERROR_VARIABLE err OUTPUT_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")  # CMake wraps long messages
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: rejected a good setting: ${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${err}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${name}: expected \"${expected}\", got (${result}) ${err}")
      math(EXPR failures "${failures} + 1")
    endif()
    string(FIND "${err}" "${key}" leaked)
    if(NOT leaked EQUAL -1 AND NOT key STREQUAL "")
      message(SEND_ERROR "${name}: the message shows the key's value")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} scrambler check case(s) failed")
endif()

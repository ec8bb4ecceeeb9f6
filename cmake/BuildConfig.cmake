# Values the build fixes: scrambler keys and table, store addresses, ad and
# game-services identifiers. They are written into one generated header and are
# never printed, so configure messages name a setting but never show its value.

set(CITYDRIFT_SCRAMBLE_TABLE "jO15zfL_QZy4D3mnN6KwCoAMpxudaVE9BqlRXsSI8HFeW0t2cvTbGrP-kh7gYUJi"
    CACHE STRING "The 64 digit symbols of the save scrambler, in order")
set(CITYDRIFT_SCRAMBLE_KEY "v7Kp2QzXa" CACHE STRING "Primary save scrambler key (9 ASCII characters)")
set(CITYDRIFT_SCRAMBLE_CONTROL_KEY "m3Rt8WcLe" CACHE STRING "Control save scrambler key (9 ASCII characters)")

set(CITYDRIFT_STORE_PAGE "https://store.citydrift.invalid/app/citydrift" CACHE STRING "This game's store page")
set(CITYDRIFT_MAKER_PAGE "https://store.citydrift.invalid/developer/citydrift-studio" CACHE STRING "The maker's page of games")
set(CITYDRIFT_PROMOTED_GAME_1 "https://store.citydrift.invalid/app/harbour-run" CACHE STRING "First promoted game")
set(CITYDRIFT_PROMOTED_GAME_2 "https://store.citydrift.invalid/app/tower-stack" CACHE STRING "Second promoted game")
set(CITYDRIFT_PROMOTED_GAME_3 "https://store.citydrift.invalid/app/rally-peaks" CACHE STRING "Third promoted game")
set(CITYDRIFT_PROMOTED_GAME_4 "https://store.citydrift.invalid/app/night-taxi" CACHE STRING "Fourth promoted game")

set(CITYDRIFT_ADS_APP_ID "76GsJwl4QLqrVBOck3" CACHE STRING "Ad account application identifier")
set(CITYDRIFT_ADS_REWARDED_ID "FOY9jImZoRN2UDfeTl" CACHE STRING "Production rewarded ad unit")
set(CITYDRIFT_ADS_REWARDED_TEST_ID "TS9uCxKjwq3Rg25H8i" CACHE STRING "Test rewarded ad unit")

set(CITYDRIFT_GS_LEADERBOARD_SCORES "fwrtFu0ELmg1nUZXkS" CACHE STRING "Score leaderboard")
set(CITYDRIFT_GS_ACHIEVEMENT_10000 "pqn8Vj0uR7iKOoJAsy" CACHE STRING "Achievement: 10000 points")
set(CITYDRIFT_GS_ACHIEVEMENT_50000 "Rx2eQXJVtnGPzIkmh0" CACHE STRING "Achievement: 50000 points")
set(CITYDRIFT_GS_ACHIEVEMENT_100000 "bShKXtm0gTfcv7NJjE" CACHE STRING "Achievement: 100000 points")
set(CITYDRIFT_GS_ACHIEVEMENT_200000 "EKoBZ61XtAHMU5dsLc" CACHE STRING "Achievement: 200000 points")
set(CITYDRIFT_GS_ACHIEVEMENT_500000 "2wSVzncKskEWyCQb0p" CACHE STRING "Achievement: 500000 points")

include(${CMAKE_CURRENT_LIST_DIR}/ScramblerCheck.cmake)
citydrift_check_scrambler("${CITYDRIFT_SCRAMBLE_TABLE}" "${CITYDRIFT_SCRAMBLE_KEY}" "${CITYDRIFT_SCRAMBLE_CONTROL_KEY}")

# Every value becomes a C++ literal of \xNN escapes, so no symbol can end or bend it.
function(citydrift_literal out value)
  string(HEX "${value}" hex)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${out} "\"${escaped}\"" PARENT_SCOPE)
endfunction()

set(CITYDRIFT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
foreach(setting IN ITEMS
    SCRAMBLE_TABLE SCRAMBLE_KEY SCRAMBLE_CONTROL_KEY
    STORE_PAGE MAKER_PAGE PROMOTED_GAME_1 PROMOTED_GAME_2 PROMOTED_GAME_3 PROMOTED_GAME_4
    ADS_APP_ID ADS_REWARDED_ID ADS_REWARDED_TEST_ID
    GS_LEADERBOARD_SCORES GS_ACHIEVEMENT_10000 GS_ACHIEVEMENT_50000 GS_ACHIEVEMENT_100000
    GS_ACHIEVEMENT_200000 GS_ACHIEVEMENT_500000)
  citydrift_literal(LITERAL_${setting} "${CITYDRIFT_${setting}}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_config.h.in
               ${CITYDRIFT_GENERATED_DIR}/platform/build_config.h @ONLY)

# cratered-relay: the room server of online duels. It links no game library.
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
add_library(cratered_relay_core STATIC
  ${CMAKE_SOURCE_DIR}/src/relay/SecureRandom.cpp
  ${CMAKE_SOURCE_DIR}/src/relay/LocalDirectory.cpp
  ${CMAKE_SOURCE_DIR}/src/relay/RedisDirectory.cpp
  ${CMAKE_SOURCE_DIR}/src/relay/Session.cpp
  ${CMAKE_SOURCE_DIR}/src/relay/RelayServer.cpp)
cratered_include_root(cratered_relay_core relay)
target_compile_options(cratered_relay_core PRIVATE ${CRATERED_WARNINGS})
target_link_libraries(cratered_relay_core PUBLIC Boost::headers PkgConfig::HIREDIS nlohmann_json::nlohmann_json Threads::Threads)
add_executable(cratered-relay ${CMAKE_SOURCE_DIR}/src/relay/main.cpp)
target_compile_options(cratered-relay PRIVATE ${CRATERED_WARNINGS})
target_link_libraries(cratered-relay PRIVATE cratered_relay_core)

# Debian 12 packages; see README for what each is for.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark CONFIG)
find_package(CURL REQUIRED)

# Debian's BulletConfig.cmake names libraries that are not installed: use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
if(NOT TARGET Recast::All)
  add_library(Recast::All INTERFACE IMPORTED)
  target_include_directories(Recast::All INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(Recast::All INTERFACE ${RECAST_DetourTileCache_LIBRARY} ${RECAST_DetourCrowd_LIBRARY}
                                              ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})
endif()

if(TETHER_DESKTOP)
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  set(OpenGL_GL_PREFERENCE GLVND)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  # The developers' overlay; Debian's archive carries the SDL2 and OpenGL 3 backends compiled in.
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()

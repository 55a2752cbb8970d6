# The desktop game `tavuli`: GLFW window and input, OpenGL ES 3.0 renderer, OpenAL sound.
# The back ends form their own library so the screen test and the frame benchmark can use them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVULI_GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(TAVULI_GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(TAVULI_OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(TAVULI_STB REQUIRED IMPORTED_TARGET stb)
find_package(CLI11 CONFIG REQUIRED)

# The drawing every front end shares (scene and interface gatherers, draw lists, meshes, text
# layout, glyph atlas, the stick): no device calls, only stb_truetype.
tavuli_layer(tavuli_draw DIRS draw LINKS tavuli_engine tavuli_portable PkgConfig::TAVULI_STB)
# The device back ends the desktop and the web page share (OpenGL ES, OpenAL), then the desktop's
# own (GLFW window and input, desktop services).
tavuli_layer(tavuli_gles DIRS backends/gles LINKS tavuli_draw PkgConfig::TAVULI_GLES)
tavuli_layer(tavuli_openal DIRS backends/openal LINKS tavuli_engine PkgConfig::TAVULI_OPENAL)
tavuli_layer(tavuli_desktop DIRS backends/desktop
  LINKS tavuli_gles tavuli_openal tavuli_portable PkgConfig::TAVULI_GLFW ${CMAKE_DL_LIBS})

add_executable(tavuli ${CMAKE_SOURCE_DIR}/src/main/desktop_main.cpp ${CMAKE_SOURCE_DIR}/src/main/desktop_play.cpp
  ${CMAKE_SOURCE_DIR}/src/main/frame.cpp)
target_link_libraries(tavuli PRIVATE tavuli_desktop tavuli_core CLI11::CLI11)

# The frame benchmark draws through the desktop renderer; its target is made later, with the
# other benchmarks, so link it once the whole file has been read.
function(tavuli_link_frame_bench)
  if(TARGET bench_frame)
    # with the front ends' shared frame, whose hitches it measures
    target_sources(bench_frame PRIVATE ${CMAKE_SOURCE_DIR}/src/main/frame.cpp)
    target_link_libraries(bench_frame PRIVATE tavuli_desktop)
  endif()
endfunction()
cmake_language(DEFER CALL tavuli_link_frame_bench)

# The gallery: a fixed catalogue of scenes drawn by `tavuli` into PNGs and a contact sheet.
add_executable(tavuli-gallery ${CMAKE_SOURCE_DIR}/src/main/gallery_main.cpp)
target_link_libraries(tavuli-gallery PRIVATE tavuli_desktop tavuli_core CLI11::CLI11)
add_dependencies(tavuli-gallery tavuli)

# The icon is drawn at build time (src/main/make_icon.cpp), so the tree holds no picture files.
add_executable(tavuli-make-icon ${CMAKE_SOURCE_DIR}/src/main/make_icon.cpp)
target_link_libraries(tavuli-make-icon PRIVATE PkgConfig::TAVULI_STB)
set(TAVULI_ICON ${CMAKE_BINARY_DIR}/tavuli.png)
add_custom_command(OUTPUT ${TAVULI_ICON} COMMAND tavuli-make-icon ${TAVULI_ICON} 256
  DEPENDS tavuli-make-icon COMMENT "Drawing the icon")
add_custom_target(tavuli-icon ALL DEPENDS ${TAVULI_ICON})

# Installed where the XDG conventions look: the program, its menu entry and its icon.
install(TARGETS tavuli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The menu entry names the program by its installed path, written at install time so that it
# follows --prefix and works when PREFIX/bin is not on the PATH of the desktop's session.
install(CODE "
  set(entry_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(READ \"${CMAKE_SOURCE_DIR}/cmake/xdg/tavuli.desktop\" entry)
  string(REPLACE \"Exec=tavuli\" \"Exec=\\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavuli\\\"\"
    entry \"\${entry}\")
  message(STATUS \"Installing: \${entry_dir}/tavuli.desktop\")
  file(MAKE_DIRECTORY \"\${entry_dir}\")
  file(WRITE \"\${entry_dir}/tavuli.desktop\" \"\${entry}\")
")
install(FILES ${TAVULI_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# Imported targets for the Debian libraries the engine links against.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(ZLIB REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
# SASLprep, which prepares the passwords of AES-256 files (libidn's stringprep).
pkg_check_modules(LIBIDN REQUIRED IMPORTED_TARGET libidn)
find_package(JPEG REQUIRED)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)

# Debian's libmupdf-dev ships static archives and a stale pkg-config file, so
# MuPDF and the libraries it was built with are linked explicitly.
find_library(MUPDF_LIB NAMES libmupdf.a mupdf PATHS /usr/lib /usr/lib/x86_64-linux-gnu)
find_library(MUPDF_THIRD_LIB NAMES libmupdf-third.a mupdf-third PATHS /usr/lib /usr/lib/x86_64-linux-gnu)
if(MUPDF_LIB AND MUPDF_THIRD_LIB)
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
  find_library(JBIG2DEC_LIB jbig2dec REQUIRED)
  find_library(MUJS_LIB mujs REQUIRED)
  find_library(GUMBO_LIB gumbo REQUIRED)
  set(folvane_mupdf_archive ${MUPDF_LIB})
  if(FOLVANE_SANITIZE)
    include(${CMAKE_CURRENT_LIST_DIR}/AsanStartup.cmake)
    folvane_readonly_font_archive(${MUPDF_LIB} folvane_mupdf_archive)
  endif()
  # MuPDF's two static archives are one imported library that names what
  # they need after them, in the order the linker reads them: the main
  # archive, then its third-party archive (the document extraction it calls),
  # then the shared libraries both were built against. A static archive is
  # read once, left to right, so a program that names libjpeg itself (the
  # image writers do) would otherwise get it ahead of the archive, where the
  # default linker with --as-needed drops it. A build without NDEBUG also
  # needs the lock checks the NDEBUG-built archive leaves out (last, so that
  # an archive that has them keeps its own).
  add_library(folvane_mupdf_archives STATIC IMPORTED)
  set_target_properties(folvane_mupdf_archives PROPERTIES
    IMPORTED_LOCATION ${folvane_mupdf_archive}
    INTERFACE_LINK_LIBRARIES "${MUPDF_THIRD_LIB};PkgConfig::HARFBUZZ;${JBIG2DEC_LIB};PkgConfig::OPENJP2;${MUJS_LIB};${GUMBO_LIB};PkgConfig::FREETYPE;JPEG::JPEG;ZLIB::ZLIB;Threads::Threads;m;$<$<NOT:$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:folvane_mupdf_debuglocks>")
  add_library(folvane_mupdf INTERFACE)
  # The library's loader of inline images is wrapped (Platform/InlineImage.cpp),
  # so that a large one is kept compressed as an image object is; the wrapper
  # comes first, ahead of the archive whose interpreter calls it.
  target_link_options(folvane_mupdf INTERFACE
    -Wl,--wrap=pdf_load_inline_image -Wl,--undefined=__wrap_pdf_load_inline_image)
  target_link_libraries(folvane_mupdf INTERFACE folvane_inlineimage folvane_mupdf_archives)
endif()

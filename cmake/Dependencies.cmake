# Every third-party library comes from the distribution (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(ZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
include(${CMAKE_CURRENT_LIST_DIR}/Duktape.cmake)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(XSLT REQUIRED IMPORTED_TARGET libxslt)
pkg_check_modules(XML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(ODBC REQUIRED IMPORTED_TARGET odbc)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(DMTX REQUIRED IMPORTED_TARGET libdmtx)
pkg_check_modules(GD REQUIRED IMPORTED_TARGET gdlib)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)

# libharu ships no pkg-config file on this distribution.
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
find_library(HPDF_LIBRARY hpdf REQUIRED)
add_library(zam_hpdf INTERFACE)
target_include_directories(zam_hpdf INTERFACE ${HPDF_INCLUDE_DIR})
target_link_libraries(zam_hpdf INTERFACE ${HPDF_LIBRARY} PkgConfig::ZLIB)

# The information PDF's default font, copied into the tool folder at build time.
find_file(ZAM_FREESANS_FONT FreeSans.ttf PATHS /usr/share/fonts/truetype/freefont
  NO_DEFAULT_PATH REQUIRED)

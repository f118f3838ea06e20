# Text rendering: FreeType rasterises, fontconfig chooses the faces, HarfBuzz shapes and FriBidi
# orders mixed directions.
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORAX_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(KORAX_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(KORAX_FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
target_link_libraries(korax_platform PRIVATE Freetype::Freetype PkgConfig::KORAX_FONTCONFIG
  PkgConfig::KORAX_HARFBUZZ PkgConfig::KORAX_FRIBIDI)

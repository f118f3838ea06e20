# cmake -DOUT=file.cpp -DFILES=a.png;b.png -P embed_packs.cmake
# Writes the files' bytes as the table ShippedPacksPictures() of host/packs/shipped_packs.h.
set(body "")
set(entries "")
set(n 0)
foreach(file IN LISTS FILES)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
  get_filename_component(name ${file} NAME)
  string(APPEND body "const unsigned char kPicture${n}[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${name}\", kPicture${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from the host's packs pictures; do not edit.\n"
  "#include \"host/packs/shipped_packs.h\"\n\nnamespace korax::host {\nnamespace {\n\n${body}\n"
  "const ShippedPicture kPictures[] = {\n${entries}};\n\n}  // namespace\n\n"
  "std::span<const ShippedPicture> ShippedPacksPictures() {\n    return kPictures;\n}\n\n"
  "}  // namespace korax::host\n")
file(RENAME ${OUT}.tmp ${OUT})

# Turns a binary file into a C++ byte array: cmake -DIN=... -DOUT=... -DNAME=... -P embed_file.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" n)
math(EXPR bytes "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE "${OUT}" "// Generated from ${IN} at build time.\n#include <cstddef>\nnamespace corral::gl {\nextern const unsigned char ${NAME}[] = {\n${body}};\nextern const std::size_t ${NAME}Size = ${bytes};\n}  // namespace corral::gl\n")

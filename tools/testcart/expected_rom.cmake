# Writes the test cartridge with PROGRAM (tf-testcart) to CART and, from the
# digest on the program's last line, the source OUT that makes a program
# accept that image (the definition of tf::kExpectedRom). SHA1 is the build's.
execute_process(COMMAND ${PROGRAM} ${CART} OUTPUT_VARIABLE _out RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "tf-testcart failed (${_status}): ${_out}")
endif()
string(STRIP "${_out}" _out)
string(REGEX MATCH "0x[0-9A-F]+$" _digest "${_out}")
if(NOT _digest)
  message(FATAL_ERROR "tf-testcart printed no digest: ${_out}")
endif()
file(WRITE ${OUT}.tmp
  "// Written by tools/testcart/expected_rom.cmake: the test cartridge's digest.\n"
  "#include \"src/rom/expected_rom.h\"\n\n"
  "namespace tf {\n\n"
  "extern const ExpectedRom kExpectedRom = {${_digest}ull, \"${SHA1}\"};\n\n"
  "}  // namespace tf\n")
# Unchanged contents keep the old file, so the program is not linked again.
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)

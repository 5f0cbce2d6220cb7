# Turns the authored templates into one C++ file of wide string constants.
# Line breaks and the indentation after them are authoring aids only.
function(embed var file)
  file(READ ${file} text)
  string(REGEX REPLACE "\n[ ]*" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
embed(styles ${IN_DIR}/DefaultStyles.xml)
embed(table ${IN_DIR}/TableStyle.xml)
file(WRITE ${OUT} "// Generated from Resource/NumbersRes; edit the XML there.\n"
  "namespace nsNumbersWriter {\n"
  "extern const wchar_t* const kNumbersDefaultStyles;\n"
  "extern const wchar_t* const kNumbersTableStyle;\n"
  "const wchar_t* const kNumbersDefaultStyles = LR\"NUMBERSXML(${styles})NUMBERSXML\";\n"
  "const wchar_t* const kNumbersTableStyle = LR\"NUMBERSXML(${table})NUMBERSXML\";\n"
  "}  // namespace nsNumbersWriter\n")

# Turns the templates into one C++ file of wide string constants. The XML
# files are written by make_templates.py beside them; line breaks and the
# indentation after them are not part of the texts.
function(embed var file)
  file(READ ${file} text)
  string(REGEX REPLACE "\n[ ]*" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
embed(styles ${IN_DIR}/DefaultStyles.xml)
embed(table ${IN_DIR}/TableStyle.xml)
embed(prototypes ${IN_DIR}/TablePrototypes.xml)
file(WRITE ${OUT} "// Generated from Resource/NumbersRes; edit the XML there.\n"
  "namespace nsNumbersWriter {\n"
  "extern const wchar_t* const kNumbersDefaultStyles;\n"
  "extern const wchar_t* const kNumbersTableStyle;\n"
  "extern const wchar_t* const kNumbersTablePrototypes;\n"
  "const wchar_t* const kNumbersDefaultStyles = LR\"NUMBERSXML(${styles})NUMBERSXML\";\n"
  "const wchar_t* const kNumbersTableStyle = LR\"NUMBERSXML(${table})NUMBERSXML\";\n"
  "const wchar_t* const kNumbersTablePrototypes = LR\"NUMBERSXML(${prototypes})NUMBERSXML\";\n"
  "}  // namespace nsNumbersWriter\n")

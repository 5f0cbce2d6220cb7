# Turns the templates into one C++ file of wide string constants. The XML
# files are written by make_templates.py beside them; line breaks and the
# indentation after them are not part of the texts.
function(embed var file)
  file(READ ${file} text)
  string(REGEX REPLACE "\n[ ]*" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
embed(styles ${IN_DIR}/DefaultStyles.xml)
embed(prototypes ${IN_DIR}/SectionPrototypes.xml)
embed(table ${IN_DIR}/TableStyle.xml)
file(WRITE ${OUT} "// Generated from Resource/PagesRes; edit make_templates.py there.\n"
  "namespace nsPagesWriter {\n"
  "extern const wchar_t* const kPagesDefaultStyles;\n"
  "extern const wchar_t* const kPagesSectionPrototypes;\n"
  "extern const wchar_t* const kPagesTableStyle;\n"
  "const wchar_t* const kPagesDefaultStyles = LR\"PAGESXML(${styles})PAGESXML\";\n"
  "const wchar_t* const kPagesSectionPrototypes = LR\"PAGESXML(${prototypes})PAGESXML\";\n"
  "const wchar_t* const kPagesTableStyle = LR\"PAGESXML(${table})PAGESXML\";\n"
  "// The same texts in UTF-8, written into the document as they are.\n"
  "extern const char* const kPagesDefaultStylesUtf8;\n"
  "extern const char* const kPagesSectionPrototypesUtf8;\n"
  "const char* const kPagesDefaultStylesUtf8 = u8R\"PAGESXML(${styles})PAGESXML\";\n"
  "const char* const kPagesSectionPrototypesUtf8 = u8R\"PAGESXML(${prototypes})PAGESXML\";\n"
  "}  // namespace nsPagesWriter\n")

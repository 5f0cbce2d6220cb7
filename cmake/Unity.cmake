# Unity builds of the test trees: the files of each library and test program
# are compiled together, a few at a time, so the headers and templates they
# share are parsed and instantiated once per unit instead of once per file.
# A file whose own helpers share a name with another file's of the same
# target (the roads' entry points, small formatting helpers) is compiled
# alone: it is listed here, relative to the source root.
set(FOLVANE_UNITY_ALONE
  App/Window/MainWindow.cpp
  Convert/Roads/*.cpp
  DocxLib/DocxGenerate/GraphWriter.cpp
  DocxLib/DocxGenerate/SectionWriter.cpp
  DocxLibOld/DocxGenerate/BlockWriterOld.cpp
  KeynoteLib/KeynoteGenerate/KeynoteSlideHelper.cpp
  KeynoteLib/KeynoteGenerate/KeynoteStyleSheetHelper.cpp
  NumbersLib/NumbersGenerate/NumbersStyleSheetHelper.cpp
  NumbersLib/NumbersGenerate/NumbersTables.cpp
  NumbersLib/NumbersGenerate/NumbersTextFlow.cpp
  NumbersLib/NumbersGenerate/NumbersWriter.cpp
  PagesLibOld/PagesGenerate/PagesTextOld.cpp
  PdfLib/Capture/DrawCapture.cpp
  PdfLib/Filters/ParagraphFilter.cpp
  PdfLib/Graphics/GraphicsFilter.cpp
  PdfLib/Tables/LogicCells.cpp
  PdfLib/Tables/TableCellAttr.cpp
  PdfLib/Tables/TableFrame.cpp
  RtfLib/RTFGraphics.cpp
  RtfLib/RTFTable.cpp
  XlsxLib/XlsxFileCreater.cpp
  XlsxLib/XlsxStyleFileHelper.cpp
)

# Marks the listed files of every target under the source root.
function(folvane_unity_alone)
  set(alone)
  foreach(pattern ${FOLVANE_UNITY_ALONE})
    file(GLOB files ${FOLVANE_ROOT}/${pattern})
    list(APPEND alone ${files})
  endforeach()
  get_property(folders DIRECTORY ${FOLVANE_ROOT} PROPERTY SUBDIRECTORIES)
  set(all_folders)
  while(folders)
    list(POP_FRONT folders folder)
    list(APPEND all_folders ${folder})
    get_property(more DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${more})
  endwhile()
  foreach(folder ${all_folders})
    set_source_files_properties(${alone} DIRECTORY ${folder} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

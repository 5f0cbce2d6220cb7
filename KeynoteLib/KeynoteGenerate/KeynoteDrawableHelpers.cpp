/*
 * Turns a presentation's running counts into the identifiers and settings that the shared nsIWork
 * image and table builders take, and leaves the markup to them. For a whole table, Frame collects
 * the numbers and flags, GetTableFlagStr adds the place and the model id, and GetTableFrameStr of
 * the base class writes the element. The single-element builders take the same counts directly and
 * spell out their identifiers here.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteDrawableHelpers.h"

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsKeynoteWriter {

namespace {

std::wstring Decimal(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }

}  // namespace

std::wstring CKeynoteImageHelper::GetImageElement(float x, float y, float pixelWidth, float pixelHeight, float width,
                                                  float height, const std::wstring& styleId,
                                                  const std::wstring& fileName, int pictureNo, int objectNo) const {
    // CIds is filled by position: the picture's number goes in twice and the geometry's comes
    // last, so swapping arguments would compile and misnumber the elements.
    return m_image.GetImageElement(x, y, pixelWidth, pixelHeight, width, height, styleId, fileName,
                                   nsIWork::CImageXml::CIds{pictureNo, pictureNo, objectNo});
}

// Leaves x, y and modelId for the caller to fill in; everything else follows from the three
// numbers.
nsIWork::CTableFrame CKeynoteTableHelper::Frame(int tableNo, int geometryNo, int slide) const {
    nsIWork::CTableFrame frame;
    frame.identifiers = true;
    frame.infoNo = frame.gridNo = tableNo;
    // Table 3 gets model 10. GetTableModelStr adds the same 7, so the two must change together.
    frame.modelNo = tableNo + 7;
    frame.geometryNo = geometryNo;
    frame.sizesLocked = true;
    frame.fittingSizes = true;
    frame.growToGrid = true;
    frame.wholeGeometry = true;
    // Built from the slide's index, not the table's number: every table of slide 2 names
    // SFTTableStyle-2-15.
    frame.styleId = L"SFTTableStyle-" + Decimal(slide) + L"-15";
    return frame;
}

std::wstring CKeynoteTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNo, int geometryNo,
                                                  float offset, int slide) const {
    // Each call draws a new model id, so writing the same table twice gives different text; use
    // the overload with modelId for repeatable output.
    return GetTableFlagStr(table, tableNo, geometryNo, offset, slide, nsIWork::CXmlHelper::GetRandNumWString());
}

std::wstring CKeynoteTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNo, int geometryNo,
                                                  float offset, int slide, const std::wstring& modelId) const {
    nsIWork::CTableFrame frame = Frame(tableNo, geometryNo, slide);
    frame.x = table.m_layout.pos.x;
    // Only y is shifted: a table at y 40 with offset 100 lands at 140.
    frame.y = offset + table.m_layout.pos.y;
    frame.modelId = modelId;
    return GetTableFrameStr(table, frame);
}

std::wstring CKeynoteTableHelper::GetOneColumnOrRowInfoStr(bool column, float size, int count, int nsc,
                                                           int ncoc) const {
    return nsIWork::CTableXml::GetOneColumnOrRowInfoStr(column, size, count, nsc, ncoc, true);
}

std::wstring CKeynoteTableHelper::GetDataSource(const std::wstring& cells, int tableNo) const {
    return nsIWork::CTableXml::GetDataSource(cells, L"sf:datasource-" + Decimal(tableNo));
}

std::wstring CKeynoteTableHelper::GetGridInfo(int cellCount, int columns, int rows, const std::wstring& content,
                                              int tableNo) const {
    return nsIWork::CTableXml::GetGridInfo(cellCount, columns, rows, content, L"sf:grid-" + Decimal(tableNo));
}

std::wstring CKeynoteTableHelper::GetTableModelStr(const std::wstring& modelId, const std::wstring& content,
                                                   int tableNo) const {
    // Expects the table's number, not the model's, since the 7 is added here: 3 gives
    // sf:tabular-model-10.
    return nsIWork::CTableXml::GetTableModelStr(modelId, content, L"sf:tabular-model-" + Decimal(tableNo + 7));
}

std::wstring CKeynoteTableHelper::GetTableGeometryStr(float x, float y, float width, float height,
                                                      int geometryNo) const {
    // The signature has no table or slide number, so the frame gets 0 for both; its flags are
    // those of a whole table.
    return nsIWork::CTableXml::GetTableGeometryStr(x, y, width, height, Frame(0, geometryNo, 0));
}

}  // namespace nsKeynoteWriter

#pragma once
// The Keynote forms of a slide's pictures, vector graphics and tables, on
// the iWork core's shared builders: every element carries the identifiers
// Keynote gives it, numbered by the writer's running counts over the job.

#include <string>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/ImageXml.h"
#include "IWorkLib/IWorkGenerate/ShapePath.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"

namespace nsKeynoteWriter {

class CKeynoteImageHelper {
public:
    // One picture's sf:media: placed at (x, y) in width x height points,
    // pixelWidth x pixelHeight pixels. pictureNo numbers the media, image,
    // filtered, unfiltered and data identifiers (as in the file name),
    // objectNo the geometry.
    std::wstring GetImageElement(float x, float y, float pixelWidth, float pixelHeight, float width, float height,
                                 const std::wstring& styleId, const std::wstring& fileName, int pictureNo,
                                 int objectNo) const;

private:
    nsIWork::CImageXml m_image;
};

// A straight segment that is one point is drawn from the box's corner to it.
class CKeynoteGraphicsHelper : public nsIWork::CShapePath {
public:
    CKeynoteGraphicsHelper() : nsIWork::CShapePath(true) {}
};

// One table's sf:tabular-info. Its cells, counts and border runs are
// recorded by the shared operations; the identifiers are the table's
// number T (the model's T + 7), the geometry's G and the slide's index S.
class CKeynoteTableHelper : public nsIWork::CTableXml {
public:
    CKeynoteTableHelper(int rows, int columns) : nsIWork::CTableXml(rows, columns) {}

    // At the table's place moved down by offset, as large as the larger of
    // its box and its columns and rows, in whole points.
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNo, int geometryNo, float offset,
                                 int slide) const;
    // The same with the tabular model's sf:id given (32 hex digits).
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNo, int geometryNo, float offset,
                                 int slide, const std::wstring& modelId) const;

    // The element builders in Keynote's form.
    std::wstring GetOneColumnOrRowInfoStr(bool column, float size, int count, int nsc, int ncoc) const;
    std::wstring GetDataSource(const std::wstring& cells, int tableNo) const;
    std::wstring GetGridInfo(int cellCount, int columns, int rows, const std::wstring& content, int tableNo) const;
    std::wstring GetTableModelStr(const std::wstring& modelId, const std::wstring& content, int tableNo) const;
    std::wstring GetTableGeometryStr(float x, float y, float width, float height, int geometryNo) const;
    using nsIWork::CTableXml::GetCellInfoStr;
    using nsIWork::CTableXml::GetGridLinesStyleRunStr;
    using nsIWork::CTableXml::GetGridlineStyleStr;
    using nsIWork::CTableXml::GetTableColumnsInfoStr;
    using nsIWork::CTableXml::GetTableStyleRefStr;
    using nsIWork::CTableXml::GetVectorStyleRefStr;

    // The 1-based number of a border segment, unique in the table for each
    // direction: a vertical gridline's segment beside row (1-based), of
    // gridlines vertical gridlines; a horizontal gridline's over column.
    static int GetVerBorderLineNum(int gridline, int gridlines, int row) { return (row - 1) * gridlines + gridline; }
    static int GetHorBorderLineNum(int gridline, int columns, int column) { return (gridline - 1) * columns + column; }

private:
    nsIWork::CTableFrame Frame(int tableNo, int geometryNo, int slide) const;
};

}  // namespace nsKeynoteWriter

#pragma once
// The preview's requests, handed to the record of the selected file. The
// window's preview host forwards its record and tool calls here, so the
// rules live in one place:
// - with no file selected every change does nothing and the queries answer
//   the empty list, no grid, -1 (line positions) and 0 (rotation);
// - detection and adding a line need a readable file (not encrypted, or a
//   password known);
// - while a batch runs every change is refused: the driver reads the grids,
//   their lines and tables, the flags and rotations on its worker thread,
//   and detection would share the process-wide capture state with it.
// Main thread only.

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "App/Core/FileList.h"
#include "Common/BaseData.h"

namespace preview {

class GridRelay {
public:
    // The window's answers the relay asks for on every call.
    struct Hooks {
        std::function<int()> selectedRow;    // -1 for no selection
        std::function<bool()> converting;    // a batch runs
        // Stores an integer user setting and writes it out at once.
        std::function<void(const std::string& key, int value)> storeSetting;
    };

    GridRelay(FileList& list, Hooks hooks);

    // The selected file's record; null without a selection.
    PDFFileInfo* selectedRecord() const;
    bool converting() const;

    // The record half of the preview host.
    nsPDFData::CGrid* allocGrid();  // caller owns the result; null when refused
    // The record takes the grid. When refused the relay keeps it (deleted
    // with deleteGrid or with the relay), as the caller may still hold it.
    void addGrid(nsPDFData::CGrid* grid);
    void deleteGrid(nsPDFData::CGrid* grid);
    void detectTableArea(nsPDFData::CGrid* grid);
    void rebuildTable(nsPDFData::CGrid* grid);
    void addGridLine(nsPDFData::CGrid* grid, const nsPDFData::CLayout& line);
    int rowLineAt(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q);     // -1 when none
    int columnLineAt(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q);  // -1 when none
    void removeRow(nsPDFData::CGrid* grid, int row);
    void removeColumn(nsPDFData::CGrid* grid, int column);
    void deleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
    void moveRowLine(nsPDFData::CGrid* grid, int row, float y);
    void moveColumnLine(nsPDFData::CGrid* grid, int column, float x);
    void getSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);

    // The tools half.
    void clearGrids(int page);    // every grid of the page; all pages for a negative page
    void detectTables(int page);  // replaces the page's table grids by detected ones
    void mergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    void mergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    void splitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    std::list<nsPDFData::CGrid*> grids() const;  // a copy of the selected file's list
    int extraRotation(int page) const;
    void setExtraRotation(int page, int degrees);

    // The answer to the warning that table grids have no effect: the
    // selected file detects tables by the table grids (Excel detection
    // method 1, its other switches kept), and new files do too ("Detect
    // Method" = 1). True when the selected file was switched; the window
    // then shows the new options and lets table-grid edits count again.
    bool changeToDetectBaseOnTable();

private:
    // The selected record when a change may go ahead: a selection and no
    // batch running.
    PDFFileInfo* changeableRecord() const;

    FileList& m_list;
    Hooks m_hooks;
    std::list<std::unique_ptr<nsPDFData::CGrid>> m_refused;  // grids no record took; owns
};

}  // namespace preview

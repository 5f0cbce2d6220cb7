/*
 * Forwards the preview's grid requests to the record of the selected row, which is looked up anew
 * on every call. Changes pass through changeableRecord(), while reads need only selectedRecord().
 * Some calls go to the record object; others go to static PDFFileInfo functions that are handed
 * just the grid, and for those the record lookup serves purely as a gate. Grids refused by addGrid
 * wait in m_refused, which deleteGrid searches first.
 */
#include "App/Core/GridRelay.h"

#include <algorithm>

#include "Convert/PDFCreator.h"

namespace preview {

using nsPDFData::CGrid;
using nsPDFData::CSelectedCellInfo;

GridRelay::GridRelay(FileList& list, Hooks hooks) : m_list(list), m_hooks(std::move(hooks)) {}

// An unset hook counts as no selection. A row of -1 is handed to m_list.at() unchecked, so the
// null for it has to come from there.
PDFFileInfo* GridRelay::selectedRecord() const {
    return m_hooks.selectedRow ? m_list.at(m_hooks.selectedRow()) : nullptr;
}

bool GridRelay::converting() const { return m_hooks.converting && m_hooks.converting(); }

// The pointer holds only for the current call: the selection or the batch state may differ at the
// next one, so callers ask again each time.
PDFFileInfo* GridRelay::changeableRecord() const { return converting() ? nullptr : selectedRecord(); }

CGrid* GridRelay::allocGrid() { return changeableRecord() ? PDFFileInfo::allocGrid() : nullptr; }

void GridRelay::addGrid(CGrid* grid) {
    if (!grid) return;
    if (PDFFileInfo* record = changeableRecord()) {
        record->addGrid(grid);
        return;
    }
    // A batch can start between allocGrid and addGrid, so a grid handed out while changes were
    // allowed may still be refused here.
    m_refused.emplace_back(grid);
}

void GridRelay::deleteGrid(CGrid* grid) {
    // Refused grids are looked up by address before the batch check, so they can be deleted while
    // a batch runs. Erasing the entry destroys the grid, and the early return keeps the dead
    // pointer from reaching the record.
    auto refused = std::find_if(m_refused.begin(), m_refused.end(),
                                [grid](const std::unique_ptr<CGrid>& kept) { return kept.get() == grid; });
    if (refused != m_refused.end()) {
        m_refused.erase(refused);
        return;
    }
    if (PDFFileInfo* record = changeableRecord()) record->deleteGrid(grid);
}

void GridRelay::detectTableArea(CGrid* grid) {
    if (PDFFileInfo* record = changeableRecord()) record->detectTableArea(grid);
}

void GridRelay::rebuildTable(CGrid* grid) {
    if (PDFFileInfo* record = changeableRecord()) record->rebuildTable(grid);
}

void GridRelay::addGridLine(CGrid* grid, const nsPDFData::CLayout& line) {
    PDFFileInfo* record = changeableRecord();
    if (record && !record->isLocked()) PDFFileInfo::AddGridLine(grid, line);
}

// The line queries only read, so they ask for selectedRecord() and still answer during a batch.
int GridRelay::rowLineAt(const CGrid* grid, const nsPDFData::CPoint& q) {
    return selectedRecord() ? PDFFileInfo::GetHorilizeRowPos(grid, q) : -1;
}

int GridRelay::columnLineAt(const CGrid* grid, const nsPDFData::CPoint& q) {
    return selectedRecord() ? PDFFileInfo::GetVerticalColPos(grid, q) : -1;
}

void GridRelay::removeRow(CGrid* grid, int row) {
    if (changeableRecord()) PDFFileInfo::RemoveRow(grid, row);
}

void GridRelay::removeColumn(CGrid* grid, int column) {
    if (changeableRecord()) PDFFileInfo::RemoveColumn(grid, column);
}

void GridRelay::deleteGridLine(CGrid* grid, nsPDFData::CLineObject* line) {
    if (changeableRecord()) PDFFileInfo::DeleteGridLine(grid, line);
}

void GridRelay::moveRowLine(CGrid* grid, int row, float y) {
    if (changeableRecord()) PDFFileInfo::MoveHorilizeLine(grid, row, y);
}

void GridRelay::moveColumnLine(CGrid* grid, int column, float x) {
    if (changeableRecord()) PDFFileInfo::MoveVerticalLine(grid, column, x);
}

// A selection only reads the grid, so it is answered during a batch too.
void GridRelay::getSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    // Without a selection, info stays exactly as the caller passed it.
    if (selectedRecord()) PDFFileInfo::GetSelectedCells(grid, info);
}

void GridRelay::clearGrids(int page) {
    if (PDFFileInfo* record = changeableRecord()) record->clearGrid(page);
}

void GridRelay::detectTables(int page) {
    PDFFileInfo* record = changeableRecord();
    if (record && !record->isLocked()) record->detectTable(page, GetWidthOfString);
}

void GridRelay::mergeSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    if (changeableRecord()) PDFFileInfo::MergeSelectedCells(grid, info);
}

void GridRelay::mergeSelectedRows(CGrid* grid, CSelectedCellInfo* info) {
    if (changeableRecord()) PDFFileInfo::MergeSelectedRows(grid, info);
}

void GridRelay::splitSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    if (changeableRecord()) PDFFileInfo::SplitSelectedCells(grid, info);
}

std::list<CGrid*> GridRelay::grids() const {
    const PDFFileInfo* record = selectedRecord();
    // Only the list is copied; its pointers still refer to the record's own grids and dangle once
    // those are deleted.
    return record ? record->getGrids() : std::list<CGrid*>();
}

int GridRelay::extraRotation(int page) const {
    const PDFFileInfo* record = selectedRecord();
    return record ? record->pageImageRotation(page) : 0;
}

void GridRelay::setExtraRotation(int page, int degrees) {
    if (PDFFileInfo* record = changeableRecord()) record->setPageImageRotation(page, degrees);
}

bool GridRelay::changeToDetectBaseOnTable() {
    PDFFileInfo* record = changeableRecord();
    // Leaving here also skips the stored setting, so a refused switch changes neither the file nor
    // the default for new files.
    if (!record) return false;
    record->useTableGrids();
    if (m_hooks.storeSetting) m_hooks.storeSetting("Detect Method", 1);
    return true;
}

}  // namespace preview

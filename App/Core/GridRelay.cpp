#include "App/Core/GridRelay.h"

namespace preview {

GridRelay::GridRelay(FileList& list, Hooks hooks) : m_list(list), m_hooks(std::move(hooks)) {}

PDFFileInfo* GridRelay::selectedRecord() const { return m_hooks.selectedRow ? m_list.at(m_hooks.selectedRow()) : nullptr; }
bool GridRelay::converting() const { return m_hooks.converting && m_hooks.converting(); }
PDFFileInfo* GridRelay::changeableRecord() const { return converting() ? nullptr : selectedRecord(); }

nsPDFData::CGrid* GridRelay::allocGrid() { return nullptr; }
void GridRelay::addGrid(nsPDFData::CGrid*) {}
void GridRelay::deleteGrid(nsPDFData::CGrid*) {}
void GridRelay::detectTableArea(nsPDFData::CGrid*) {}
void GridRelay::rebuildTable(nsPDFData::CGrid*) {}
void GridRelay::addGridLine(nsPDFData::CGrid*, const nsPDFData::CLayout&) {}
int GridRelay::rowLineAt(const nsPDFData::CGrid*, const nsPDFData::CPoint&) { return -1; }
int GridRelay::columnLineAt(const nsPDFData::CGrid*, const nsPDFData::CPoint&) { return -1; }
void GridRelay::removeRow(nsPDFData::CGrid*, int) {}
void GridRelay::removeColumn(nsPDFData::CGrid*, int) {}
void GridRelay::deleteGridLine(nsPDFData::CGrid*, nsPDFData::CLineObject*) {}
void GridRelay::moveRowLine(nsPDFData::CGrid*, int, float) {}
void GridRelay::moveColumnLine(nsPDFData::CGrid*, int, float) {}
void GridRelay::getSelectedCells(nsPDFData::CGrid*, nsPDFData::CSelectedCellInfo*) {}
void GridRelay::clearGrids(int) {}
void GridRelay::detectTables(int) {}
void GridRelay::mergeSelectedCells(nsPDFData::CGrid*, nsPDFData::CSelectedCellInfo*) {}
void GridRelay::mergeSelectedRows(nsPDFData::CGrid*, nsPDFData::CSelectedCellInfo*) {}
void GridRelay::splitSelectedCells(nsPDFData::CGrid*, nsPDFData::CSelectedCellInfo*) {}
std::list<nsPDFData::CGrid*> GridRelay::grids() const { return {}; }
int GridRelay::extraRotation(int) const { return 0; }
void GridRelay::setExtraRotation(int, int) {}
bool GridRelay::changeToDetectBaseOnTable() { return false; }

}  // namespace preview

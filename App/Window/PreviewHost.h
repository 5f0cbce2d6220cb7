#pragma once
// The window's page preview: the view, its tool bar, the overlay of grids,
// handles, selections and line previews drawn over each page, the cursors,
// the context menu and the tip and warning sheets. It is the grid editor's
// host: the view half lives here, the record and tool calls go to the grid
// relay, which hands them to the selected file's record and refuses changes
// while a batch runs.

#include <QObject>
#include <QSettings>
#include <functional>
#include <memory>
#include <string>

#include "App/Core/GridEditor.h"
#include "App/Core/GridRelay.h"
#include "App/Window/Services.h"
#include "App/Window/Widgets.h"
#include "App/Window/ZirvoPDFView.h"

class QMenu;

class PreviewHost : public QObject, public preview::EditorHost, private ZirvoPDFView::Handler {
    Q_OBJECT
public:
    // The view and the tool bar are made as children of parent.
    PreviewHost(QWidget* parent, preview::GridRelay& relay, SheetManager& sheets, QSettings& settings);
    ~PreviewHost() override;

    ZirvoPDFView* view() const { return m_view; }
    preview::GridEditor& editor() { return m_editor; }
    // The tool bar's buttons by tool, and the bar's place.
    ImageButton* tool(preview::Tool tool) const { return m_tools[static_cast<int>(tool)]; }
    void placeToolBar(int x, int y);

    // Shows the file (UTF-8 path; none: an empty preview) opened with the
    // password when not empty, and resets the edit state.
    void openPDF(const std::string* path, const std::string* password);

    // The window's switches.
    void enableTools(bool enable);
    void setShowGridWithoutModify(bool readOnly);
    void setUseOCR(bool useOCR);
    void setCanModifyTableGrid(bool can);
    void setDrawGridType(int mode);

    // The tools' actions; the current page is the view's.
    void clickDetectTable();
    void clickDeleteGrid();
    void clickClearGrid();
    void clickRotateLeft();
    void clickRotateRight();
    void clickDrawMode(int mode);
    void clickMergeCells();
    void clickSplitCells();
    void clickMergeRows();

    // The context menu as a request builds it (Caller owns the result).
    QMenu* buildContextMenu();

    // The window's part: the help sheet, and the answer to the warning's OK.
    std::function<void()> clickHelp;
    std::function<void()> changeToDetectBaseOnTable;

    // EditorHost, the view half.
    preview::PageBox pageBox(int page) const override;
    int ownRotation(int page) const override;
    int extraRotation(int page) const override;
    std::list<nsPDFData::CGrid*> grids() const override;
    void redrawGrid(const nsPDFData::CGrid* grid) override;
    void redrawArea(int page, const nsPDFData::CLayout& engineArea) override;
    void redrawAll() override;
    void setCursor(preview::Cursor cursor) override;
    void enableTool(preview::Tool tool, bool enabled) override;
    void showModifyTips(bool warningFollows) override;
    void showCannotModifyTableGrid() override;
    // The record half, through the relay.
    nsPDFData::CGrid* allocGrid() override { return m_relay.allocGrid(); }
    void addGrid(nsPDFData::CGrid* grid) override { m_relay.addGrid(grid); }
    void deleteGrid(nsPDFData::CGrid* grid) override { m_relay.deleteGrid(grid); }
    void detectTableArea(nsPDFData::CGrid* grid) override { m_relay.detectTableArea(grid); }
    void rebuildTable(nsPDFData::CGrid* grid) override { m_relay.rebuildTable(grid); }
    void addGridLine(nsPDFData::CGrid* grid, const nsPDFData::CLayout& line) override {
        m_relay.addGridLine(grid, line);
    }
    int rowLineAt(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q) override {
        return m_relay.rowLineAt(grid, q);
    }
    int columnLineAt(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q) override {
        return m_relay.columnLineAt(grid, q);
    }
    void removeRow(nsPDFData::CGrid* grid, int row) override { m_relay.removeRow(grid, row); }
    void removeColumn(nsPDFData::CGrid* grid, int column) override { m_relay.removeColumn(grid, column); }
    void moveRowLine(nsPDFData::CGrid* grid, int row, float y) override { m_relay.moveRowLine(grid, row, y); }
    void moveColumnLine(nsPDFData::CGrid* grid, int column, float x) override {
        m_relay.moveColumnLine(grid, column, x);
    }
    void getSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) override {
        m_relay.getSelectedCells(grid, info);
    }
    // The tools half: the record's through the relay, the page's here.
    void clearGrids(int page) override { m_relay.clearGrids(page); }
    void detectTables(int page) override { m_relay.detectTables(page); }
    int pageRotation(int page) const override { return m_view->pageRotation(page); }
    void setPageRotation(int page, int degrees) override { m_view->setPageRotation(page, degrees); }
    void setExtraRotation(int page, int degrees) override { m_relay.setExtraRotation(page, degrees); }
    void fitPages() override;
    void redrawPage(int page) override;
    void mergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) override {
        m_relay.mergeSelectedCells(grid, info);
    }
    void mergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) override {
        m_relay.mergeSelectedRows(grid, info);
    }
    void splitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) override {
        m_relay.splitSelectedCells(grid, info);
    }

    // The cursor last set (for tests).
    preview::Cursor cursor() const { return m_cursor; }

private:
    // ZirvoPDFView::Handler
    bool mouseMoved(const QPoint& at) override;
    bool mousePressed(const QPoint& at) override;
    bool mouseDragged(const QPoint& at) override;
    bool mouseReleased(const QPoint& at) override;
    bool keyPressed(QKeyEvent* event) override;
    void contextMenu(QContextMenuEvent* event) override;

    preview::PointerAt locate(const QPoint& at) const;
    // Marks a page-space rectangle of page n, grown for outlines and handles.
    void redrawPageRect(const preview::PageRect& rect, int page);
    void drawPage(QPainter& painter, int page);
    void drawGrid(QPainter& painter, const nsPDFData::CGrid& grid, bool handles);
    void runTool(preview::Tool tool);
    void buildToolBar(QWidget* parent);

    preview::GridRelay& m_relay;
    SheetManager& m_sheets;
    QSettings& m_settings;
    ZirvoPDFView* m_view;
    ImageButton* m_tools[13] = {};
    preview::GridEditor m_editor{*this};
    bool m_readOnly = false;
    preview::Cursor m_cursor = preview::Cursor::Arrow;
};

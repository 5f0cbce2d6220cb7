#pragma once
// The window's list of files in display order, and the answers to the
// driver's three questions about them. While a batch runs the list is frozen:
// every change is refused, so the rows the worker reads never move.

#include <memory>
#include <set>
#include <vector>

#include "App/Core/FileRecord.h"
#include "Convert/ConvertModule.h"

class FileList : public ConvertModule::Delegate {
public:
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    PDFFileInfo* at(int row) const;  // null outside the list
    int rowOf(const PDFFileInfo* record) const;  // -1 when not listed

    // Frozen while a batch runs (set by the batch).
    bool frozen() const { return m_frozen; }
    void setFrozen(bool frozen) { m_frozen = frozen; }

    // Inserts at row (appends for -1 or a row past the end); the records
    // keep their order. False, and the records dropped, while frozen.
    bool insert(int row, std::vector<std::unique_ptr<PDFFileInfo>> records);
    // Removes the rows; false while frozen.
    bool removeRows(const std::set<int>& rows);
    bool removeRecord(const PDFFileInfo* record);
    bool clear();
    // Stable sort by one column (0 index, 1 name, 2 size, 3 state), then
    // renumbers the rows. False while frozen.
    bool sort(int column, bool ascending);
    // Each record's index becomes its position + 1.
    void reindexFiles();

    PDFFileInfo* findFileInfoByIndex(long long index) const;
    PDFFileInfo* findFileInfoByName(const std::wstring& path) const;

    // The selected row for the negative-row questions (main thread only);
    // -1 when none.
    int selectedRow() const { return m_selectedRow; }
    void setSelectedRow(int row) { m_selectedRow = row; }

    // The driver's questions, asked on its worker during a batch.
    std::list<nsPDFData::CGrid*> getGrids(int row) override;
    bool autoDetectTable(int row, long page) override;
    int getPageImageRotation(int page, int row) override;

private:
    PDFFileInfo* recordForQuestion(int row) const;

    std::vector<std::unique_ptr<PDFFileInfo>> m_records;
    bool m_frozen = false;
    int m_selectedRow = -1;
};

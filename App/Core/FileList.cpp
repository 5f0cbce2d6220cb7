/*
 * Owns the records and answers for them by row, by index or by path. A row is a position in the
 * list, while an index is a number kept in the record; sort renumbers, but insert and the removals
 * leave the indexes alone until reindexFiles is called. The driver's questions go through
 * recordForQuestion and get a neutral answer when no record fits.
 */
#include "App/Core/FileList.h"

#include <algorithm>

#include "App/Core/SizeText.h"
#include "Common/CommonFunction.h"

PDFFileInfo* FileList::at(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_records.size()) return nullptr;
    return m_records[row].get();
}

int FileList::rowOf(const PDFFileInfo* record) const {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].get() == record) return static_cast<int>(i);
    return -1;
}

bool FileList::insert(int row, std::vector<std::unique_ptr<PDFFileInfo>> records) {
    if (m_frozen) return false;
    size_t position = (row < 0 || static_cast<size_t>(row) > m_records.size()) ? m_records.size() : row;
    // The position moves on with each record to keep their order: two records inserted at row 1
    // land in rows 1 and 2.
    for (auto& record : records) m_records.insert(m_records.begin() + position++, std::move(record));
    return true;
}

bool FileList::removeRows(const std::set<int>& rows) {
    if (m_frozen) return false;
    // Goes from the highest row down, so that an erase does not shift rows still to be removed:
    // for rows 1 and 3, erasing 1 first would move the old row 3 to 2. Rows outside the list are
    // passed over.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && static_cast<size_t>(*it) < m_records.size()) m_records.erase(m_records.begin() + *it);
    return true;
}

bool FileList::removeRecord(const PDFFileInfo* record) {
    const int row = rowOf(record);
    if (row < 0) return false;
    return removeRows({row});
}

bool FileList::clear() {
    if (m_frozen) return false;
    m_records.clear();
    return true;
}

bool FileList::sort(int column, bool ascending) {
    if (m_frozen) return false;
    auto compare = [column](const std::unique_ptr<PDFFileInfo>& a, const std::unique_ptr<PDFFileInfo>& b) -> int {
        switch (column) {
            case 0: return a->index() < b->index() ? -1 : (a->index() > b->index() ? 1 : 0);
            case 1: return a->fileName().compare(b->fileName());
            case 2: return compareFileSizeText(a->fileSize(), b->fileSize());
            default: return a->state().compare(b->state());
        }
    };
    // Descending order turns the test round instead of reversing the result, so rows that compare
    // equal keep their order in both directions.
    std::stable_sort(m_records.begin(), m_records.end(), [&](const auto& a, const auto& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    // The batch and the driver know a file by its position + 1.
    reindexFiles();
    return true;
}

void FileList::reindexFiles() {
    for (size_t i = 0; i < m_records.size(); ++i) m_records[i]->setIndex(static_cast<unsigned>(i + 1));
}

PDFFileInfo* FileList::findFileInfoByIndex(long long index) const {
    for (const auto& record : m_records)
        if (static_cast<long long>(record->index()) == index) return record.get();
    return nullptr;
}

PDFFileInfo* FileList::findFileInfoByName(const std::wstring& path) const {
    const std::string wanted = WideToUtf8(path);
    for (const auto& record : m_records)
        if (WideToUtf8(record->filePathName()) == wanted) return record.get();
    return nullptr;
}

// A negative row means the selected one. With nothing selected that is -1 too, and at returns
// null.
PDFFileInfo* FileList::recordForQuestion(int row) const { return at(row < 0 ? m_selectedRow : row); }

// The caller gets a copy of the list, but the grids in it still belong to the record.
std::list<nsPDFData::CGrid*> FileList::getGrids(int row) {
    const PDFFileInfo* record = recordForQuestion(row);
    return record ? record->getGrids() : std::list<nsPDFData::CGrid*>();
}

bool FileList::autoDetectTable(int row, long page) {
    const PDFFileInfo* record = recordForQuestion(row);
    // Without a record, tables are left to automatic detection.
    return record ? record->autoDetectTable(page) : true;
}

int FileList::getPageImageRotation(int page, int row) {
    const PDFFileInfo* record = recordForQuestion(row);
    return record ? record->pageImageRotation(page) : 0;
}

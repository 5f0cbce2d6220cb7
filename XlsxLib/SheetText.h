#pragma once
// The text of a page as the spreadsheet writers of detected tables walk it:
// its flows, blocks and tables in reading order, with the text that layout
// set aside in text boxes (a line printed over another, turned text, a
// table beside a flow's first column) put back where it stands. A box's
// lines join the lines of the block they stand in, by their top; a box in a
// table cell joins that cell's text; any other box is a block of its own
// among the flows, by its top. Nothing is copied: the writers get the
// page's own nodes, held in borrowed lists, so every word arrives once.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "Common/BaseData.h"

class CSheetText {
public:
    explicit CSheetText(const nsPDFData::CTextPage& page);
    ~CSheetText();
    CSheetText(const CSheetText&) = delete;
    CSheetText& operator=(const CSheetText&) = delete;

    // The flows to write, each a node of blocks, each block a node of lines
    // and tables.
    const std::list<nsPDFData::CTextBase*>& Flows() const { return m_flows; }
    // The text of a table cell with the boxes that stand in it, or the
    // cell's own content (null for an empty cell without boxes).
    const nsPDFData::CTextLine* CellContent(const nsPDFData::CLogicUnitCell* cell) const;

private:
    nsPDFData::CTextLine* Holder(int type, const nsPDFData::CLayout& layout);

    std::list<nsPDFData::CTextBase*> m_flows;  // holders; the nodes in them are the page's
    std::vector<std::unique_ptr<nsPDFData::CTextLine>> m_holders;  // owns the holders, never their children
    std::map<const nsPDFData::CLogicUnitCell*, const nsPDFData::CTextLine*> m_cells;
};

#pragma once
// The PowerPoint package writer: one ".pptx" per job, one slide per page.
// Per job: initConvert, writePage once per selected page, createPptxFile.
// The package is built as a folder tree in temporary folder +
// "/VexlornPDFTempDir", seeded from resources + "/Resource/PptxRes", and
// archived at the end.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CPptxWriter {
public:
    // Starts a job: rebuilds the working folder and copies the skeleton. A
    // failure here is kept and reported by createPptxFile.
    void initConvert(int pageCount, const std::wstring& outputFile, const std::wstring& resourceDir,
                     const std::wstring& tempDir, GetStringWidthFunc measure);
    // Writes the slide of the page at 1-based position in the selection.
    void writePage(const nsPDFData::CTextPage& page, int position);
    // Writes the parts that depend on the slides, archives the package into
    // the output file and removes the working folder. False when any folder,
    // copy, part, media file or the archive failed; nothing is then left at
    // the output file. The argument is not read.
    bool createPptxFile(const std::wstring& destination);
    // Removes the working folder of a job that stops early.
    void abandon();

    // The first page's rendering as the package's JPEG thumbnail. Always
    // true: a page without a usable rendering gives none.
    bool createThumbnail(const nsPDFData::CTextPage& page);
    // The three parts that depend on the slides; false when one failed.
    bool writeThirdpartyFiles();

    // Part texts, for N slides and a slide of the given size in points.
    static std::wstring ContentTypesText(int slides);
    static std::wstring PresentationRelsText(int slides);
    static std::wstring PresentationText(int slides, nsPDFData::CSize slideSize);

    const std::wstring& packageDir() const { return m_wstrPackageDir; }
    nsPDFData::CSize slideSize() const { return m_slideSize; }

private:
    std::wstring m_wstrPackageDir;
    std::wstring m_wstrResourceDir;
    std::wstring m_wstrOutputFile;
    int m_iPageCount = 0;
    long m_lImageCount = 0;
    long m_lShapeCount = 2;  // 1 is the shape tree's group
    nsPDFData::CSize m_slideSize;
    bool m_bPackageOk = false;  // every folder, copy, part and media file was written
    bool m_bThumbnail = false;  // "docProps/thumbnail.jpeg" was written
    size_t m_slideRoom = 0;     // characters reserved for the next slide
};

}  // namespace PptxWriter

/*
 * Runs one conversion job, sending pages by file type either into a wrapped Word package or into a
 * growing text string. initConvert resets the state of the previous job, writePage adds to it, and
 * the matching write call finishes the output. The relationship list and the image counter are
 * kept here across pages, and the list reaches the package just before it is written. Text output
 * goes through a temporary file and a rename.
 */
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/CommonFunction.h"
#include "DocxLibOld/DocxGenerate/PageWriterOld.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

// Shared by all writers and left alone by initConvert, so the value lasts from job to job until it
// is set again.
bool CDocxWriter::m_bUseLessWhitespace = false;

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from done. An interrupted
        // call is repeated, and a return of 0 counts as failure, which keeps the loop from
        // spinning.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes bytes under a new name beside path and renames it into place, so
// the destination is either the old file or the whole new one.
bool ReplaceFile(const std::wstring& path, const std::string& bytes) {
    const std::string target = WideToUtf8(path);
    if (target.empty()) return false;
    // The temporary file is in the target's folder because rename cannot cross file systems.
    // mkstemp replaces the X's inside name, so the later rename and unlink see the real name.
    std::string name = target + ".XXXXXX";
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    // A text file gets the usual permissions, not mkstemp's 0600.
    ::fchmod(fd, 0644);
    // close can report a write error that came late, so its result has to be known before the
    // rename.
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(name.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(name.c_str());
    return ok;
}

}  // namespace

void CDocxWriter::setWritePageNumber(bool on) { nsDocxWriter::CDocxWriter::setWritePageNumber(on); }
bool CDocxWriter::writePageNumber() { return nsDocxWriter::CDocxWriter::writePageNumber(); }

void CDocxWriter::initConvert(int pageCount, EFileType type, EWordOption option, const std::wstring& outPath,
                              const std::wstring& resourceRoot, const std::wstring& tempDir, bool writePageNumber,
                              GetStringWidthFunc measure) {
    m_iPageCount = pageCount;
    m_wstrDocument.clear();
    m_iImageCount = 0;
    m_fileType = type;
    m_wordOption = option;
    m_vecRelations.clear();
    m_wstrOutputFile = outPath;
    // Only Word output builds a package; text and image jobs leave no
    // working folder behind.
    if (type == ftDocx) {
        m_package.initConvert(pageCount, ftDocx, option, outPath, resourceRoot, tempDir, writePageNumber, measure);
    } else {
        ConvertData* settings = ConvertData::GetInstance();
        settings->m_wordOption = option;
        settings->m_pGetStringWidth = measure;
    }
    setWritePageNumber(writePageNumber);
}

void CDocxWriter::writePage(const CTextPage& page, int pageNo) {
    switch (m_fileType) {
        case ftImage: break;
        case ftTxt: m_wstrDocument += CPageWriter::getPageTextString(page, pageNo); break;
        case ftDocx:
            // The last page is recognised by its number, so pageCount must match the number of
            // pages fed in. The relations and image count run on from page to page.
            m_package.writeBodyContent(CPageWriter::getPageString(page, m_vecRelations, m_package.packageDir(),
                                                                  m_iImageCount, pageNo == 1, pageNo == m_iPageCount,
                                                                  pageNo, m_wordOption));
            break;
        default: assert(false); break;
    }
}

bool CDocxWriter::writeDocxFile(const std::wstring& dir) {
    if (m_fileType != ftDocx) return true;
    // The relations collected by all pages must be handed over before the package is written.
    m_package.setRelations(m_vecRelations);
    return m_package.writeDocxFile(dir);
}

bool CDocxWriter::writeTxtFile(std::wstring&) {
    std::string bytes = "\xEF\xBB\xBF";
    bytes += WideToUtf8(m_wstrDocument);
    return ReplaceFile(m_wstrOutputFile, bytes);
}

void CDocxWriter::abandon() {
    // An empty folder name means there is nothing to delete.
    if (m_fileType == ftDocx && !m_package.packageDir().empty()) deletePathDir(m_package.packageDir());
}

}  // namespace nsDocxWriterOld

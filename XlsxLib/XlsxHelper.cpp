/*
 * Prepares the folder tree of a workbook package, packs it into an archive and deletes it. A job
 * first runs InitialXlsxDir, which clears the old folder, makes the sub-folders and copies the
 * fixed parts in that order, since the copies need their folders. Failures are collected rather
 * than ending the work at the first one. The finished folder then goes to CreateXlsxFile, or to
 * RemovePackageDir when the job stops early.
 */
#include "XlsxLib/XlsxHelper.h"

#include "Common/CommonFunction.h"

std::wstring CXlsxHelper::SheetPartName(int sheetNo) { return L"sheet" + ConvertIntToWstring(sheetNo, 10) + L".xml"; }

bool CXlsxHelper::InitialXlsxDir(const std::wstring& tempRoot, const std::wstring& resourceRoot) {
    // Without a temporary root the package would land in the working folder.
    if (tempRoot.empty()) return false;
    const std::wstring packageDir = tempRoot + L"/TempCreateDir";
    const std::wstring resDir = resourceRoot + L"/Resource/XlsxRes";
    // Stored before the first step that can fail, so RemovePackageDir can still clear a half-built
    // folder.
    m_wstrXlsxDir = packageDir;
    m_wstrXlsxResDir = resDir;
    bool ok = deletePathDir(packageDir);
    // The call stands left of && so that it runs even after a failed step; the other way round it
    // would be skipped.
    ok = createSubDirs(packageDir) && ok;
    ok = copyXlsxFiles(resDir, packageDir) && ok;
    return ok;
}

bool CXlsxHelper::createSubDirs(const std::wstring& packageDir) {
    bool ok = CreatePathDir(packageDir);
    // A parent is listed before its children, as xl before xl/_rels.
    for (const wchar_t* name : {L"_rels", L"docProps", L"xl", L"xl/_rels", L"xl/theme", L"xl/printerSettings",
                                L"xl/worksheets", L"xl/worksheets/_rels"}) {
        if (!CreatePathDir(packageDir + L"/" + name)) ok = false;
    }
    return ok;
}

bool CXlsxHelper::copyXlsxFiles(const std::wstring& resDir, const std::wstring& packageDir) {
    static const wchar_t* const kCopies[][2] = {
        {L"/_rels/temp.rels", L"/_rels/.rels"},
        {L"/docProps/core.xml", L"/docProps/core.xml"},
        {L"/xl/printerSettings/printerSettings1.bin", L"/xl/printerSettings/printerSettings1.bin"},
        {L"/xl/printerSettings/printerSettings2.bin", L"/xl/printerSettings/printerSettings2.bin"},
        {L"/xl/printerSettings/printerSettings3.bin", L"/xl/printerSettings/printerSettings3.bin"},
        {L"/xl/theme/theme1.xml", L"/xl/theme/theme1.xml"},
    };
    // A package missing a declared part is broken, so a failed copy fails the job.
    bool ok = true;
    for (const auto& copy : kCopies)
        if (!copyFile(resDir + copy[0], packageDir + copy[1])) ok = false;
    return ok;
}

bool CXlsxHelper::CreateXlsxFile(const std::wstring& packageDir, const std::wstring& outPath,
                                 const std::wstring& destDir) {
    // An empty path fails here without reaching the archive step or the delete below.
    const bool ok = !packageDir.empty() && writeZipFile(packageDir, outPath, destDir);
    if (!packageDir.empty()) deletePathDir(packageDir);
    return ok;
}

void CXlsxHelper::RemovePackageDir() {
    if (!m_wstrXlsxDir.empty()) deletePathDir(m_wstrXlsxDir);
}

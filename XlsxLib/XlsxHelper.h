#pragma once
// The package folder of a workbook: cleared and rebuilt with its sub-folders
// and the six fixed parts at the start of a job, archived into the output and
// removed at the end. Both spreadsheet writers build their package this way.

#include <string>

class CXlsxHelper {
public:
    // Prepares tempRoot + "/TempCreateDir" from resourceRoot +
    // "/Resource/XlsxRes"; false when a folder or a fixed part failed.
    bool InitialXlsxDir(const std::wstring& tempRoot, const std::wstring& resourceRoot);
    // Archives the package into outPath (built aside and renamed in); false
    // when it could not. The package folder goes either way.
    bool CreateXlsxFile(const std::wstring& packageDir, const std::wstring& outPath, const std::wstring& destDir);
    // Removes the package folder, if any (a job that stops early).
    void RemovePackageDir();

    const std::wstring& GetPackageDir() const { return m_wstrXlsxDir; }

    // The name of worksheet k under "xl/worksheets/", as stored, declared
    // and targeted: readers that match part names by their exact case
    // (openpyxl, and pandas through it) find no sheet under another case.
    static std::wstring SheetPartName(int sheetNo);

private:
    bool createSubDirs(const std::wstring& packageDir);
    bool copyXlsxFiles(const std::wstring& resDir, const std::wstring& packageDir);

    std::wstring m_wstrXlsxDir;
    std::wstring m_wstrXlsxResDir;
};

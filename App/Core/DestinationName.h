#pragma once
// Where a conversion writes: the source's base name with the output type's
// extension, beside the source or in one chosen folder, numbered "(1)", "(2)"
// ... before the extension while the name is taken. Paths are wide strings of
// code points, as the engine holds them; the file system sees them as UTF-8.

#include <functional>
#include <string>

// The extension of an output type (nsPDFData::EFileType), with its dot:
// ".docx", ".pptx", ".xlsx", ".txt", ".epub", ".rtf", ".doc", ".pages",
// ".numbers", ".key"; empty for CSV, HTML and images, whose destination is a
// folder, and for any other value.
std::wstring getOutputFormat(int fileType);

// The path without its last extension: "/x/a.b.pdf" gives "/x/a.b". A dot in
// a folder name or at the start of the file name is no extension.
std::wstring deletePathExtension(const std::wstring& path);
// The last path component ("/x/a.pdf" gives "a.pdf").
std::wstring lastPathComponent(const std::wstring& path);
// The path without its last component ("/x/a.pdf" gives "/x"; "a.pdf" gives "").
std::wstring deleteLastPathComponent(const std::wstring& path);

// True when anything is at path: a file, a folder, or a link even when it
// points nowhere.
bool pathExists(const std::wstring& path);

// The destination of sourcePath for fileType: with an empty outputFolder
// beside the source, otherwise in that folder. When the first choice exists,
// "%@(%d)%@" of base, k and extension for k = 1, 2, ...: the first free name.
std::wstring makeDestinationPath(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder);
// The same with the test for a taken name given (pathExists above in use).
std::wstring makeDestinationPath(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder,
                                 const std::function<bool(const std::wstring&)>& exists);

// The destination as makeDestinationPath names it, taken at once: each
// candidate is created exclusively as an empty placeholder (an empty folder
// for CSV and page images, whose missing parent folders are made first), and
// a name someone else holds, even one taken a moment ago by a job of another
// process, is passed over for the next "(k)". The job's finished output later
// replaces only this placeholder. A name that cannot be created at all (a
// missing or unwritable folder) is returned unreserved: its job then fails
// with the reason. taken, when given, marks further names as in use.
std::wstring reserveDestinationPath(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder,
                                    const std::function<bool(const std::wstring&)>& taken = nullptr);

// Creates path as a folder with any missing parents (permissions 0777 less the
// process's umask). True when it is a folder afterwards.
bool createFolderWithParents(const std::wstring& path);

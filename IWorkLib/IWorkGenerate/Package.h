#pragma once
// The working folder of one iWork job and the package made from it. The job
// works in a private folder of its own under the temporary folder:
// <private>/TempCreateDir holds the main part and the picture copies (what
// the archive holds), <private>/TempCreateDir/tempStyle the per-page
// fragments. Every step reports; the first failure sticks, so the job can
// go on cheaply and learn at the end that it failed. The folder is removed
// on every way out: packing, Discard, or the destructor.

#include <cstdio>
#include <string>
#include <vector>

namespace nsIWork {

class CPackage {
public:
    CPackage() = default;
    ~CPackage();
    CPackage(const CPackage&) = delete;
    CPackage& operator=(const CPackage&) = delete;

    // Removes what an earlier job left and makes a new private folder under
    // tempFolder. False (and Ok() false) when a folder could not be made.
    bool Start(const std::wstring& tempFolder);
    bool Ok() const { return m_ok; }
    // <private>/TempCreateDir; empty before Start.
    const std::wstring& WorkDir() const { return m_workDir; }
    std::wstring FragmentDir() const { return m_workDir + L"/tempStyle"; }

    // Writes text (UTF-8) as the fragment file name; the path written, empty
    // when it failed or the text is empty.
    std::string WriteFragment(const std::wstring& name, const std::wstring& text);
    // Copies a picture into the package under name.
    bool CopyPicture(const std::wstring& source, const std::wstring& name);
    // Writes a picture's bytes (one held in memory) into the package as name.
    bool WritePicture(const std::wstring& name, const unsigned char* data, size_t size);

    // A fragment that grows over the job (the body text, page after page),
    // kept in one file so that a long document's parts never sit in memory
    // whole. OpenSpool gives its number, -1 when the file cannot be made.
    int OpenSpool(const std::wstring& name);
    // Appends text (UTF-8) to the spool; nothing for an empty text.
    void AppendSpool(int spool, const std::wstring& text);
    // Whether anything was appended to the spool.
    bool SpoolHasData(int spool) const;
    // Copies the spool's bytes into the main part.
    void AppendSpoolToMain(int spool);

    // The main part ("index.xml", "index.apxl"), written piece by piece.
    bool OpenMain(const std::wstring& name);
    void WriteMain(const std::wstring& text);
    void WriteMain(const char* text);
    // Copies a fragment's bytes into the main part; a fragment that cannot be
    // read fails the package.
    void AppendFragment(const std::string& path);
    bool CloseMain();

    // Removes the fragments and packs the working folder into destination
    // (built aside and renamed in); then removes the private folder. True
    // only when every step of the job succeeded.
    bool Pack(const std::wstring& destination);
    // Removes the private folder and everything in it.
    void Discard();

private:
    void CloseSpools();
    // Copies the rest of in into the main part.
    void CopyToMain(std::FILE* in);

    bool m_ok = false;
    std::wstring m_root;     // the private folder
    std::wstring m_workDir;  // m_root + "/TempCreateDir"
    std::FILE* m_main = nullptr;
    struct Spool {
        std::FILE* file = nullptr;
        bool written = false;
    };
    std::vector<Spool> m_spools;
    std::string m_utf8;  // reused for every conversion to UTF-8
};

}  // namespace nsIWork

/*
 * Assembles one zip package, using a temporary folder for pictures and for text that must wait its
 * turn. Start makes the folder; pictures, fragments and spools then fill it. OpenMain opens the
 * archive and packs the entries that sort before the main part, the WriteMain and Append calls
 * stream that part, and Pack adds the remaining files and commits. Spools gather UTF-8 text in
 * memory and move it to a file, plain or as deflated pieces. Any failure clears m_ok, after which
 * the writing steps do nothing and Pack returns false.
 */
#include "IWorkLib/IWorkGenerate/Package.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "Common/CommonFunction.h"

namespace nsIWork {

CPackage::~CPackage() { Discard(); }

// Drops an earlier job first. When mkdtemp works but a subfolder cannot be made, m_root stays set,
// so that Discard still removes what was created.
bool CPackage::Start(const std::wstring& tempFolder) {
    Discard();
    m_ok = false;
    std::string base = WideToUtf8(tempFolder);
    if (base.empty()) return false;
    if (base.back() != '/') base += '/';
    // mkdtemp writes the name it chose over the six X's, so it needs a writable buffer.
    std::vector<char> pattern(base.begin(), base.end());
    const char kName[] = "folvane-iwork-XXXXXX";
    pattern.insert(pattern.end(), kName, kName + sizeof kName);  // with the NUL
    if (!::mkdtemp(pattern.data())) return false;
    m_root = Utf8ToWide(pattern.data());
    m_workDir = m_root + L"/TempCreateDir";
    m_ok = CreatePathDir(m_workDir) && CreatePathDir(FragmentDir());
    return m_ok;
}

// An empty text gives an empty path without failing the job, so an empty result alone does not
// mean an error.
std::string CPackage::WriteFragment(const std::wstring& name, const std::wstring& text) {
    if (!m_ok || text.empty()) return std::string();
    const std::wstring path = FragmentDir() + L"/" + name;
    if (!fileFromString(path, text)) {
        m_ok = false;
        return std::string();
    }
    std::string narrow;
    WideStringToMultiBytesString(path, narrow);
    return narrow;
}

bool CPackage::CopyPicture(const std::wstring& source, const std::wstring& name) {
    if (!m_ok) return false;
    if (!copyFile(source, m_workDir + L"/" + name)) m_ok = false;
    return m_ok;
}

bool CPackage::WritePicture(const std::wstring& name, const unsigned char* data, size_t size) {
    if (!m_ok) return false;
    std::string path;
    WideStringToMultiBytesString(m_workDir + L"/" + name, path);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        m_ok = false;
        return false;
    }
    if (std::fwrite(data, 1, size, out) != size) m_ok = false;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here and not
    // in fwrite.
    if (std::fclose(out) != 0) m_ok = false;
    return m_ok;
}

std::string CPackage::WriteFragment(const std::wstring& name, const std::wstring& head, const std::wstring& body,
                                    const std::wstring& tail) {
    if (!m_ok || (head.empty() && body.empty() && tail.empty())) return std::string();
    const std::wstring path = FragmentDir() + L"/" + name;
    // m_utf8 is a scratch buffer shared with the other writers: its content holds only until the
    // next conversion.
    m_utf8.clear();
    for (const std::wstring* piece : {&head, &body, &tail}) AppendAsUtf8(piece->data(), piece->size(), m_utf8);
    if (!fileFromString(path, m_utf8.data(), static_cast<unsigned long>(m_utf8.size()))) {
        m_ok = false;
        return std::string();
    }
    std::string narrow;
    WideStringToMultiBytesString(path, narrow);
    return narrow;
}

std::string CPackage::WriteFragment(const std::wstring& name, const std::wstring& head, int spool,
                                    const std::wstring& tail) {
    if (!m_ok) return std::string();
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return std::string();
    }
    Spool& body = m_spools[static_cast<size_t>(spool)];
    if (head.empty() && !body.written && tail.empty()) return std::string();
    const std::wstring path = FragmentDir() + L"/" + name;
    std::string narrow;
    WideStringToMultiBytesString(path, narrow);
    std::FILE* out = std::fopen(narrow.c_str(), "wb");
    if (!out) {
        m_ok = false;
        return std::string();
    }
    const auto write = [&](const std::wstring& text) {
        m_utf8.clear();
        AppendAsUtf8(text.data(), text.size(), m_utf8);
        if (std::fwrite(m_utf8.data(), 1, m_utf8.size(), out) != m_utf8.size()) m_ok = false;
    };
    write(head);
    // Draining leaves the spool empty, ready to be filled for the next fragment.
    if (body.written)
        DrainSpool(body, [out](const char* bytes, size_t n) { return std::fwrite(bytes, 1, n, out) == n; });
    write(tail);
    // The file is closed even after a failed write, and its path is returned only when every step
    // worked.
    if (std::fclose(out) != 0) m_ok = false;
    return m_ok ? narrow : std::string();
}

int CPackage::AddSpool(const std::string& path, bool packed) {
    Spool spool;
    // Opened for reading too, because the text is read back later through the same handle; a file
    // already there is emptied.
    spool.file = std::fopen(path.c_str(), "w+b");
    if (!spool.file) {
        m_ok = false;
        return -1;
    }
    spool.packed = packed;
    m_spools.push_back(spool);
    // The index is the caller's handle. Spools are removed only all together, in CloseSpools, so
    // it stays valid until then.
    return static_cast<int>(m_spools.size()) - 1;
}

int CPackage::OpenSpool(const std::wstring& name) {
    if (!m_ok) return -1;
    std::string path;
    WideStringToMultiBytesString(FragmentDir() + L"/" + name, path);
    return AddSpool(path, false);
}

int CPackage::OpenPackedSpool(const std::wstring& name) {
    if (!m_ok) return -1;
    // Beside the package folder rather than among the fragments: its file
    // holds deflated bytes, and the main part's size is counted from its text.
    std::string path;
    WideStringToMultiBytesString(m_root + L"/" + name, path);
    return AddSpool(path, true);
}

// Moves gathered text to the file once there is enough of it. A plain spool writes everything when
// it reaches kSpoolMemoryBytes; a packed one cuts off whole pieces and keeps the rest. Either way
// the file holds the older text and gathered the newer, an order the readers depend on.
void CPackage::SettleGathered(Spool& s) {
    if (!s.packed) {
        if (s.gathered.size() < kSpoolMemoryBytes) return;
        if (std::fwrite(s.gathered.data(), 1, s.gathered.size(), s.file) != s.gathered.size()) m_ok = false;
        s.fileBytes += s.gathered.size();
        s.gathered.clear();
        return;
    }
    // Pieces as large as the archive's own, so the package comes out as
    // small as when the archive deflated the text itself.
    const size_t piece = CZipWriter::kPieceBytes;
    // With two and a half pieces gathered, the loop deflates two, at ends at two pieces, and the
    // last half stays in memory.
    size_t at = 0;
    while (m_ok && s.gathered.size() - at >= piece) {
        size_t packed = 0;
        const unsigned char* deflated = m_deflater.Deflate(s.gathered.data() + at, piece, false, &packed);
        if (!deflated || std::fwrite(deflated, 1, packed, s.file) != packed) {
            m_ok = false;
            break;
        }
        // The text is gone after this, so its size and checksum are noted now for WriteDeflated;
        // the deflated size tells where the piece ends in the file.
        s.pieces.push_back({piece, packed, PieceCrc32(0, s.gathered.data() + at, piece)});
        s.piecesBytes += piece;
        at += piece;
    }
    // Erased once after the loop, so the remainder is moved a single time however many pieces were
    // cut.
    if (at) s.gathered.erase(0, at);
}

void CPackage::AppendBytes(Spool& s, const char* bytes, size_t size) {
    if (size == 0) return;
    s.written = true;
    s.gathered.append(bytes, size);
    SettleGathered(s);
}

void CPackage::AppendSpool(int spool, const std::wstring& text) {
    if (!m_ok || text.empty()) return;
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return;
    }
    Spool& s = m_spools[static_cast<size_t>(spool)];
    // Straight into the gathered text, without a copy between.
    AppendAsUtf8(text.data(), text.size(), s.gathered);
    // A flag of its own, because gathered may be empty again after settling although the spool has
    // text.
    s.written = true;
    SettleGathered(s);
}

// An index out of range is just a spool without data here; it does not fail the job as it does
// elsewhere.
bool CPackage::SpoolHasData(int spool) const {
    return spool >= 0 && static_cast<size_t>(spool) < m_spools.size() && m_spools[static_cast<size_t>(spool)].written;
}

void CPackage::WriteToMain(const char* bytes, size_t size) {
    if (!m_mainOpen || !m_ok) return;
    if (size > 0 && !m_zip.Write(bytes, size)) m_ok = false;
}

// Reads from the stream's current position, which lets AppendSpoolToMain rewind first and choose
// where the copy starts.
void CPackage::CopyToMain(std::FILE* in) {
    char buffer[65536];
    size_t n;
    while (m_ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) WriteToMain(buffer, n);
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(in)) m_ok = false;
}

// Copies without emptying: the spool keeps its text and can be appended to, or written out again.
void CPackage::AppendSpoolToMain(int spool) {
    if (!m_mainOpen || !m_ok) return;
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return;
    }
    Spool& s = m_spools[static_cast<size_t>(spool)];
    std::FILE* in = s.file;
    // fileBytes counts only plain text, so a packed spool is recognised by its pieces. With
    // neither, the file is empty and need not be read.
    if (s.fileBytes > 0 || !s.pieces.empty()) {
        // A stream that was just written must be flushed or repositioned before it is read.
        if (std::fflush(in) != 0 || std::fseek(in, 0, SEEK_SET) != 0) {
            m_ok = false;
            return;
        }
        std::vector<unsigned char> deflated;
        for (const Piece& piece : s.pieces) {
            deflated.resize(piece.deflatedSize);
            if (!m_ok || std::fread(deflated.data(), 1, piece.deflatedSize, in) != piece.deflatedSize ||
                !m_zip.WriteDeflated(deflated.data(), piece.deflatedSize, piece.size, piece.crc)) {
                m_ok = false;
                return;
            }
        }
        if (!s.packed) CopyToMain(in);
        // Later appends go on at the end.
        if (std::fseek(in, 0, SEEK_END) != 0) m_ok = false;
    }
    // Last, because what is still in memory is newer than anything in the file.
    WriteToMain(s.gathered.data(), s.gathered.size());
}

template <typename Sink>
void CPackage::DrainSpool(Spool& spool, Sink sink) {
    // A packed spool's file holds deflated pieces, not its text.
    if (spool.packed) {
        // WriteFragment, MoveSpool and TakeSpool can therefore read from plain spools only, though
        // MoveSpool may fill a packed one.
        m_ok = false;
        return;
    }
    if (spool.fileBytes > 0) {
        std::FILE* in = spool.file;
        if (std::fflush(in) != 0 || std::fseek(in, 0, SEEK_SET) != 0) {
            m_ok = false;
            return;
        }
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            if (!sink(buffer, n)) {
                m_ok = false;
                return;
            }
        if (std::ferror(in)) m_ok = false;
        // Emptied, so the next page's piece starts the file again.
        if (ftruncate(fileno(in), 0) != 0 || std::fseek(in, 0, SEEK_SET) != 0) m_ok = false;
        spool.fileBytes = 0;
    }
    if (m_ok && !spool.gathered.empty() && !sink(spool.gathered.data(), spool.gathered.size())) m_ok = false;
    spool.gathered.clear();
    spool.written = false;
}

void CPackage::MoveSpool(int from, int to) {
    if (!m_ok) return;
    const size_t count = m_spools.size();
    // A spool cannot be moved into itself: the drain would append to the very text and file it is
    // reading.
    if (from < 0 || to < 0 || from == to || static_cast<size_t>(from) >= count || static_cast<size_t>(to) >= count) {
        m_ok = false;
        return;
    }
    Spool& source = m_spools[static_cast<size_t>(from)];
    if (!source.written) return;
    Spool& target = m_spools[static_cast<size_t>(to)];
    // AppendBytes returns nothing, so the sink hands back m_ok, and a failed write to the target
    // stops the drain.
    DrainSpool(source, [&](const char* bytes, size_t n) {
        AppendBytes(target, bytes, n);
        return m_ok;
    });
}

void CPackage::EmptySpool(int spool) {
    if (!m_ok) return;
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return;
    }
    Spool& s = m_spools[static_cast<size_t>(spool)];
    // Truncating does not move the file position. Without the seek the next write would land at
    // the old offset and leave a gap of zero bytes in front.
    if ((s.fileBytes > 0 || !s.pieces.empty()) &&
        (std::fflush(s.file) != 0 || ftruncate(fileno(s.file), 0) != 0 || std::fseek(s.file, 0, SEEK_SET) != 0))
        m_ok = false;
    s.written = false;
    s.gathered.clear();
    s.fileBytes = 0;
    s.pieces.clear();
    s.piecesBytes = 0;
}

void CPackage::TakeSpool(int spool, std::wstring& text) {
    if (!m_ok) return;
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return;
    }
    Spool& s = m_spools[static_cast<size_t>(spool)];
    if (!s.written) return;
    // Converted only when complete: the file is read in chunks of 65536 bytes, and a three-byte
    // character starting at offset 65535 would be split between two of them.
    std::string bytes;
    DrainSpool(s, [&bytes](const char* chunk, size_t n) {
        bytes.append(chunk, n);
        return true;
    });
    if (m_ok) text += Utf8ToWide(bytes);
}

// Estimates the main part's text for OpenMain. A folder that cannot be opened gives 0.
unsigned long long CPackage::FragmentBytes() const {
    unsigned long long total = 0;
    std::string folder;
    WideStringToMultiBytesString(FragmentDir(), folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return total;
    while (struct dirent* entry = ::readdir(dir)) {
        struct stat st;
        // The regular-file test also leaves out the entries for the folder itself and its parent.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            total += static_cast<unsigned long long>(st.st_size);
    }
    ::closedir(dir);
    // What the spools hold in memory, and a packed spool's text in pieces
    // (its file is not among the fragments).
    for (const Spool& spool : m_spools) total += spool.gathered.size() + spool.piecesBytes;
    return total;
}

bool CPackage::OpenMain(const std::wstring& name, const std::wstring& destination) {
    // The assignment is intended: it fails the job and returns false in one step. Opening a second
    // main part while one is open counts as a failure.
    if (!m_ok || m_mainOpen) return m_ok = false;
    m_mainName = WideToUtf8(name);
    // The added 1 skips the slash, leaving the folder's name relative to the work folder, the form
    // in which entries reach the filter.
    const std::string fragments = WideToUtf8(FragmentDir().substr(m_workDir.size() + 1));
    if (m_mainName.empty() || !m_zip.Open(WideToUtf8(destination))) return m_ok = false;
    m_packedFirst.clear();
    // Entries go in ahead of the main part only when their names sort before it. For a main part
    // m.xml, a.png is packed now and p.png waits for Pack. The fragments are refused, being the
    // main part's own raw material.
    const bool before = AddFolderEntries(m_zip, m_workDir, [&](const std::string& entry) {
        if (entry == fragments || entry >= m_mainName) return false;
        m_packedFirst.push_back(entry);
        return true;
    });
    // The size of the finished part is known only at its end, but a plain
    // entry's is fixed at its start. The texts written around the fragments
    // are small beside them, so fragments of half the plain limit open the
    // part as large; a part that still outgrows its entry fails the job in
    // the archive writer, never a broken package.
    const bool large = CZipWriter::NeedsLarge(2 * FragmentBytes());
    if (!before || !m_zip.BeginPart(m_mainName, true, std::time(nullptr), large)) return m_ok = false;
    m_mainOpen = true;
    return m_ok;
}

void CPackage::WriteMain(const std::wstring& text) {
    if (!m_mainOpen || !m_ok) return;
    // A character with no UTF-8 form is left out, as in the fragments: it
    // must not take the whole piece (a document's body) with it.
    m_utf8.clear();
    AppendAsUtf8(text.data(), text.size(), m_utf8);
    WriteToMain(m_utf8.data(), m_utf8.size());
}

// The text must already be UTF-8 and end in a NUL; it is passed on without conversion.
void CPackage::WriteMain(const char* text) { WriteToMain(text, std::char_traits<char>::length(text)); }

void CPackage::WriteMain(const CPreparedPiece& piece) {
    if (!m_mainOpen || !m_ok) return;
    if (!m_zip.WritePrepared(piece)) m_ok = false;
}

// Takes a path from WriteFragment. An empty one cannot be opened and fails the job, so callers
// must leave out fragments that were not written.
void CPackage::AppendFragment(const std::string& path) {
    if (!m_mainOpen || !m_ok) return;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        m_ok = false;
        return;
    }
    CopyToMain(in);
    std::fclose(in);
}

bool CPackage::CloseMain() {
    if (!m_mainOpen) return m_ok = false;
    // Cleared before EndPart, so a part that fails to end is not closed a second time by Pack.
    m_mainOpen = false;
    if (!m_zip.EndPart()) m_ok = false;
    return m_ok;
}

void CPackage::CloseSpools() {
    for (Spool& spool : m_spools)
        if (spool.file && std::fclose(spool.file) != 0) m_ok = false;
    m_spools.clear();
}

bool CPackage::Pack() {
    if (m_mainOpen) CloseMain();
    CloseSpools();
    // Without a main part there is no package.
    if (m_mainName.empty()) m_ok = false;
    // The folder goes before the rest is packed, because the filter below would let its files in.
    // The spools are closed first, as plain ones have their files there.
    if (m_ok && !deletePathDir(FragmentDir())) m_ok = false;
    // Whatever the job put in the folder after the main part was opened
    // follows it, so no picture is left out.
    if (m_ok && !AddFolderEntries(m_zip, m_workDir, [&](const std::string& entry) {
            return std::find(m_packedFirst.begin(), m_packedFirst.end(), entry) == m_packedFirst.end();
        }))
        m_ok = false;
    if (m_ok && !m_zip.Commit()) m_ok = false;
    // Saved now, because Discard resets m_ok.
    const bool ok = m_ok;
    Discard();
    return ok;
}

// Returns the object to its state before Start. It may run repeatedly, and Pack also runs it after
// Commit, so Abandon has to leave a committed archive in place.
void CPackage::Discard() {
    m_zip.Abandon();
    m_mainOpen = false;
    m_mainName.clear();
    m_packedFirst.clear();
    CloseSpools();
    // Swapping with a temporary gives the buffer's memory back, which clear need not do.
    std::string().swap(m_utf8);
    if (!m_root.empty()) deletePathDir(m_root);
    m_root.clear();
    m_workDir.clear();
    m_ok = false;
}

}  // namespace nsIWork

#pragma once
// Text that grows over a whole job (the shared strings of a workbook, read
// only when the job finishes) kept as UTF-8 in a working file instead of in
// memory: a wide string of a thousand pages' runs costs hundreds of
// megabytes. WritePart then puts it into its part between a head and a tail;
// or the spool is the part itself, appended piece by piece and kept.

#include <cstdio>
#include <string>

class CTextSpool {
public:
    CTextSpool() = default;
    // The working file goes with the spool.
    ~CTextSpool();
    CTextSpool(const CTextSpool&) = delete;
    CTextSpool& operator=(const CTextSpool&) = delete;

    // Starts an empty spool in the file at path (replaced); an empty path
    // keeps the text in memory (a job without a working folder, in tests).
    // Whatever an earlier spool held goes first. False when the file cannot
    // be made.
    bool Open(const std::wstring& path);
    // Appends text as UTF-8; characters without a UTF-8 form are left out,
    // as the part writers do.
    void Append(const std::wstring& text);
    // Writes head, the spooled text and tail as UTF-8 to the file at path,
    // replacing it. False when the spool or the part failed.
    bool WritePart(const std::wstring& path, const std::wstring& head, const std::wstring& tail);
    // The spooled text as UTF-8.
    std::string Contents();
    // Removes the working file and forgets the text.
    void Close();
    // Ends the spool but leaves its file in place: a part written piece by
    // piece through Append. False when any write failed.
    bool Keep();
    // Open, and no write has failed since.
    bool Ok() const { return m_ok; }

private:
    // Calls put(data, size) for each stretch of the spooled bytes in order.
    template <typename Put>
    bool ForEachChunk(Put put);

    std::FILE* m_file = nullptr;  // null: the text is in m_held
    std::string m_path;
    std::string m_held;
    std::string m_buffer;  // reused for each conversion
    bool m_ok = false;
};

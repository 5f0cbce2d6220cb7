/*
 * Creates a uniquely named folder under TMPDIR, or under /tmp when that is unset or empty. Copying
 * is disabled so that two objects cannot delete the same folder.
 */
#pragma once
// A private folder for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <string>

#include "Common/CommonFunction.h"

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/folvane-test-XXXXXX";
        // On failure m_path stays empty and the destructor deletes nothing.
        if (::mkdtemp(&templ[0])) m_path = templ;
    }
    ~TempDir() {
        if (!m_path.empty()) deletePathDir(Utf8ToWide(m_path));
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::wstring wpath() const { return Utf8ToWide(m_path); }

private:
    std::string m_path;
};

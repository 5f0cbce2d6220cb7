#include "Common/PartSpill.h"

namespace {

// One page is written by one thread at a time; jobs run on threads of their own.
thread_local CPartSpill* t_current = nullptr;

}  // namespace

CPartSpill::CPartSpill(std::wstring& buffer, Sink sink)
    : m_buffer(buffer), m_sink(std::move(sink)), m_previous(t_current) {
    t_current = this;
}

CPartSpill::~CPartSpill() { t_current = m_previous; }

void CPartSpill::Offer(std::wstring& out) {
    CPartSpill* spill = t_current;
    if (!spill || &spill->m_buffer != &out || out.size() < kLimit) return;
    spill->m_sink(out);
    spill->m_handed += out.size();
    out.clear();
}

size_t CPartSpill::Position(const std::wstring& out) {
    const CPartSpill* spill = t_current;
    return (spill && &spill->m_buffer == &out ? spill->m_handed : 0) + out.size();
}

#include "Common/Initials.h"

#include <algorithm>

using namespace nsPDFData;

const CTextWord* InitialOf(const CTextBox& box) {
    const CMatrix& m = box.m_matrix;
    if (m.b != 0 || m.c != 0 || !(m.a > 0)) return nullptr;
    const auto* line = dynamic_cast<const CTextLine*>(box.m_pText);
    if (line == nullptr || line->m_type != CTextBase::emLine || line->m_lstTextWords.size() != 1) return nullptr;
    const auto* word = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front());
    if (word == nullptr || word->m_text.empty() || word->m_text.size() > 2) return nullptr;
    return word;
}

bool StandsBesideInitial(const CLayout& line, const CLayout& initial) {
    const float right = initial.pos.x + initial.siz.sx;
    const float overlap = std::min(line.pos.y + line.siz.sy, initial.pos.y + initial.siz.sy) -
                          std::max(line.pos.y, initial.pos.y);
    return overlap > 0.5f * line.siz.sy && line.pos.x >= right - 1 && line.pos.x - right < initial.siz.sx + 2;
}

bool TallerThanTwice(float tall, float other) {
    // A ten-thousandth of the two heights: far below any real difference of
    // size, far above what summing a box in floats leaves.
    return tall > 2 * other + 1e-4f * (tall + other);
}

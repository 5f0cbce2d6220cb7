#pragma once
// A page's XML is built by appending into one buffer, which goes to its part
// when the page is done. One line of a hundred thousand words would hold
// hundreds of megabytes of wide text there, and twice that while the buffer
// grows. So while a page is written, its buffer is registered here for the
// thread with the function that takes text on to the part, and the writers'
// longest loops (the words of a line) offer the buffer after each step: past
// a limit its text goes on to the part and the buffer starts again. The part
// gets the same bytes; only the buffer's peak changes.
//
// Only appends may follow a registration: code that looks back into the
// buffer (an offset kept, an insert) measures from Position instead.

#include <functional>
#include <string>

class CPartSpill {
public:
    using Sink = std::function<void(const std::wstring&)>;
    // The characters a registered buffer holds before it is handed on: below
    // the room a page buffer is given at first, so it never grows past it.
    static constexpr size_t kLimit = size_t(1) << 18;

    // Registers buffer for this thread until the spill ends; a registration
    // made before comes back then. Nothing is handed on by the end: what the
    // buffer still holds is the caller's to write.
    CPartSpill(std::wstring& buffer, Sink sink);
    ~CPartSpill();
    CPartSpill(const CPartSpill&) = delete;
    CPartSpill& operator=(const CPartSpill&) = delete;

    // Hands out on to the part when it is the registered buffer and holds
    // more than the limit. Any other string is left alone: text built aside
    // (a text box, a cell, a link's runs) is copied in later as a whole.
    static void Offer(std::wstring& out);
    // Where out ends in its part: what was handed on from it, plus its size.
    static size_t Position(const std::wstring& out);
    // Whether anything of the registered buffer went on to the part.
    bool Spilled() const { return m_handed > 0; }

private:
    std::wstring& m_buffer;
    Sink m_sink;
    size_t m_handed = 0;
    CPartSpill* m_previous = nullptr;
};

/*
 * Turns a page capture into indented text by appending to one caller-owned string, which is never
 * cleared here. DumpCapture walks the result from the outside in: page bounds, then blocks, lines
 * and spans, then graphics with their segments, then images. The helpers each add a piece to the
 * same string, so the order of the calls is the order of the output. Coordinates, sizes and
 * colours pass through FormatNumber, which keeps their spelling uniform, while counters and
 * sequence numbers are written as plain integers.
 */
#include "PdfLib/Capture/CaptureDump.h"

#include <charconv>
#include <cstdio>
#include <cmath>

namespace nsCapture {

std::string FormatNumber(double value)
{
    // Handled first so that a NaN has one spelling, whatever its sign or payload.
    if (std::isnan(value))
        return "nan";
    if (value == 0)
        value = 0;  // no "-0"
    char buf[64];
    // The narrowing to float decides the digits: 0.1f widened to double would print as
    // 0.10000000149011612, but as a float it prints as 0.1. The shortest float form fits easily in
    // 64 characters. to_chars writes no terminating zero, so the string is built from the end
    // pointer.
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    return std::string(buf, res.ptr);
}

namespace {

void Num(std::string& out, double v)
{
    out += FormatNumber(v);
}

// Starts with its own space, so callers add no separator before it; a result looks like "
// bbox=0,0,612,792".
void Box(std::string& out, const char* key, double x0, double y0, double x1, double y1)
{
    out += ' ';
    out += key;
    out += '=';
    Num(out, x0);
    out += ',';
    Num(out, y0);
    out += ',';
    Num(out, x1);
    out += ',';
    Num(out, y1);
}

void Matrix(std::string& out, const char* key, const fz_matrix& m)
{
    out += ' ';
    out += key;
    out += '=';
    const float v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i) {
        if (i)
            out += ',';
        Num(out, v[i]);
    }
}

// Encodes one code point by range, six bits to each continuation byte. U+20AC takes the three-byte
// branch and gives E2 82 AC. A negative value adds nothing.
void AppendUtf8(std::string& out, int c)
{
    if (c < 0)
        return;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Text in quotes, with control characters, quotes and backslashes escaped.
void QuotedText(std::string& out, const fz_text_span_s& span)
{
    out += '"';
    for (const fz_text_char& c : span.text) {
        if (c.ucs == '"' || c.ucs == '\\') {
            out += '\\';
            out += static_cast<char>(c.ucs);
        } else if (c.ucs < 0x20 || c.ucs == 0x7F) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u%04X", c.ucs);
            out += buf;
        } else {
            AppendUtf8(out, c.ucs);
        }
    }
    out += '"';
}

void DumpSpan(fz_context* ctx, const fz_text_span_s& span, const CDumpOptions& options, std::string& out)
{
    out += "      span seq=" + std::to_string(span.seq_num) + ' ';
    QuotedText(out, span);
    const fz_text_style_s* st = span.style;
    // A span without a style leaves out all the style fields; its matrix and box still follow.
    if (st) {
        out += " style=" + std::to_string(st->id);
        out += " font=\"";
        out += st->font ? fz_font_name(ctx, st->font) : "";
        out += "\" base=\"";
        out += st->font_info.base_font_name;
        out += "\" size=";
        Num(out, st->size);
        out += " wmode=" + std::to_string(st->wmode);
        out += " rgb=";
        Num(out, st->rgb[0]);
        out += ',';
        Num(out, st->rgb[1]);
        out += ',';
        Num(out, st->rgb[2]);
        if (st->font_info.guessed_codes)
            out += " guessed";
    }
    Matrix(out, "trm", span.trm);
    Box(out, "bbox", span.bbox.x0, span.bbox.y0, span.bbox.x1, span.bbox.y1);
    if (span.clip_start)
        out += " clip-start";
    out += '\n';
    // The span's line is already ended here, so the listing stays well formed without the
    // characters.
    if (!options.chars)
        return;
    // char_width and char_height are read with the index of text, so both must hold at least as
    // many entries as it does.
    for (size_t i = 0; i < span.text.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "        char U+%04X", span.text[i].ucs);
        out += buf;
        const fz_rect& b = span.text[i].bbox;
        Box(out, "bbox", b.x0, b.y0, b.x1, b.y1);
        out += " w=";
        Num(out, span.char_width[i]);
        out += " h=";
        Num(out, span.char_height[i]);
        out += '\n';
    }
}

void DumpLine(const fz_line& l, std::string& out)
{
    out += "    segment";
    out += l.is_curve ? " curve" : " line";
    out += " p0=";
    Num(out, l.p0[0]);
    out += ',';
    Num(out, l.p0[1]);
    out += " p1=";
    Num(out, l.p1[0]);
    out += ',';
    Num(out, l.p1[1]);
    if (l.is_curve) {
        out += " c1=";
        Num(out, l.c1[0]);
        out += ',';
        Num(out, l.c1[1]);
        out += " c2=";
        Num(out, l.c2[0]);
        out += ',';
        Num(out, l.c2[1]);
    }
    // Colour, width and dash appear only for stroked segments, so their absence means no stroke,
    // not zero values.
    if (l.is_stroked) {
        out += " stroked rgb=";
        Num(out, l.rgb[0]);
        out += ',';
        Num(out, l.rgb[1]);
        out += ',';
        Num(out, l.rgb[2]);
        out += " width=";
        Num(out, l.width);
        out += " dash=" + std::to_string(l.dash_kind);
    }
    Box(out, "bbox", l.bbox[0], l.bbox[1], l.bbox[2], l.bbox[3]);
    out += '\n';
}

}  // namespace

void DumpCapture(fz_context* ctx, const CPageCaptureResult& result, const CDumpOptions& options, std::string& out)
{
    out += "page";
    Box(out, "bounds", result.bounds.x0, result.bounds.y0, result.bounds.x1, result.bounds.y1);
    out += '\n';
    // A capture without a text page still lists its graphics and images.
    if (result.text_page) {
        int b = 0;
        for (const fz_text_block& block : result.text_page->blocks) {
            out += "  block " + std::to_string(b++);
            Box(out, "bbox", block.bbox.x0, block.bbox.y0, block.bbox.x1, block.bbox.y1);
            out += '\n';
            // Line numbers restart at 0 in each block, while block numbers run through the page.
            int l = 0;
            for (const fz_text_line_s& line : block.lines) {
                out += "    line " + std::to_string(l++);
                Box(out, "bbox", line.bbox.x0, line.bbox.y0, line.bbox.x1, line.bbox.y1);
                out += '\n';
                for (const fz_text_span_s& span : line.spans)
                    DumpSpan(ctx, span, options, out);
            }
        }
    }
    // A list ends at a null next pointer, and an empty one prints nothing.
    for (const fz_graphic* g = result.graphic_list; g; g = g->next) {
        out += "  graphic seq=" + std::to_string(g->seq_num);
        if (g->filled)
            out += " filled";
        if (g->closed)
            out += " closed";
        // Printed whether or not the graphic is filled, unlike a segment's colour, which depends
        // on is_stroked.
        out += " rgb=";
        Num(out, g->rgb[0]);
        out += ',';
        Num(out, g->rgb[1]);
        out += ',';
        Num(out, g->rgb[2]);
        Box(out, "bbox", g->bbox[0], g->bbox[1], g->bbox[2], g->bbox[3]);
        out += '\n';
        for (const fz_line* l = g->lines; l; l = l->next)
            DumpLine(*l, out);
    }
    for (const cd_image* i = result.image_list; i; i = i->next) {
        out += "  image seq=" + std::to_string(i->seq_num);
        Box(out, "bbox", i->bbox[0], i->bbox[1], i->bbox[2], i->bbox[3]);
        out += " w=";
        Num(out, i->w);
        out += " h=";
        Num(out, i->h);
        out += '\n';
    }
}

}  // namespace nsCapture

/*
 * Creates, links and frees the heap records of a page capture, blends colours with white and
 * defines the state the capture devices share. A graphic owns its segments: fz_push_line boxes
 * each one and appends it, and freeing the graphic frees that chain too. The shared variables are
 * plain globals without locking.
 */
#include "PdfLib/Capture/CaptureRecords.h"

#include <algorithm>
#include <cmath>

namespace nsCapture {

namespace {

double Unit(float v)
{
    // Negated so that NaN, which fails every comparison, also gives 0; v <= 0 would let it
    // through.
    if (!(v > 0))
        return 0;
    return v > 1 ? 1 : v;
}

}  // namespace

double BlendWithWhite(float component, float alpha)
{
    const double a = Unit(alpha);
    // Black (0) at alpha 0.25 gives 0 * 0.25 + 0.75 = 0.75, a light grey.
    return Unit(component) * a + (1 - a);
}

int g_drawText = 0;
int g_drawTile = 0;
int g_graphicSeqNum = 0;
int g_currGraphicSeqNum = 0;
int g_currTextSeqNum = 0;
int g_currPaintOrder = -1;
int g_currPaintOpaque = 0;
int bCheck = 0;
int hex = 0;
float g_render_dpi = 120.0f;

fz_graphic* fz_new_graphic() { return new fz_graphic(); }

void fz_free_graphic(fz_graphic* graphic)
{
    if (!graphic)
        return;
    fz_free_line(graphic->lines);
    delete graphic;
}

void fz_free_graphic_list(fz_graphic* first)
{
    while (first) {
        fz_graphic* next = first->next;
        fz_free_graphic(first);
        first = next;
    }
}

fz_graphic* fz_find_graphic(fz_graphic* first, int number)
{
    for (fz_graphic* g = first; g; g = g->next)
        if (g->seq_num == number)
            return g;
    return nullptr;
}

fz_line* fz_new_line() { return new fz_line(); }

void fz_free_line(fz_line* line)
{
    while (line) {
        fz_line* next = line->next;
        delete line;
        line = next;
    }
}

void fz_push_line(fz_graphic* graphic, fz_line* line)
{
    // Control points do not count: the box follows the end points only.
    line->bbox[0] = std::min(line->p0[0], line->p1[0]);
    line->bbox[1] = std::min(line->p0[1], line->p1[1]);
    // Width grows only the right and lower sides: (10,5) to (30,5) at width 2 gives 10, 5, 32, 7.
    line->bbox[2] = std::max(line->p0[0], line->p1[0]) + line->width;
    line->bbox[3] = std::max(line->p0[1], line->p1[1]) + line->width;
    line->next = nullptr;
    // Appending at the remembered end keeps a path of many segments linear.
    if (!graphic->lines) {
        graphic->lines = line;
    } else {
        // Falls back to the head when last_line is unset, then walks past segments linked on
        // without this function.
        fz_line* tail = graphic->last_line ? graphic->last_line : graphic->lines;
        while (tail->next)
            tail = tail->next;
        tail->next = line;
    }
    graphic->last_line = line;
}

cd_image* cd_new_image() { return new cd_image(); }

void cd_free_image(cd_image* image) { delete image; }

void cd_free_image_list(cd_image* first)
{
    while (first) {
        cd_image* next = first->next;
        delete first;
        first = next;
    }
}

}  // namespace nsCapture

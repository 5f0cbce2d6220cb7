#include "Platform/PageWork.h"

#include "Common/JobStop.h"

#include <cstdio>

// Platform/InlineImage.cpp: whether image stands in for an inline image that
// could not be read, to be passed over.
extern "C" int folvane_is_left_out_inline_image(const fz_image* image);

namespace nsPlatform {

void CPageWork::Report() {
    if ((m_ended == EEnd::None && m_drawingsLeftOut == 0) || m_reported) return;
    m_reported = true;
    if (!m_file.empty())
        std::fprintf(stderr, "folvane: %s: page %d: ", m_file.c_str(), m_page);
    else
        std::fprintf(stderr, "folvane: page %d: ", m_page);
    // Drawings refused once the calls passed on ran out are part of what the
    // page draws after them, not drawings past the drawing bound.
    if (m_ended != EEnd::None || m_drawingsLeftOut > m_drawingsPastBound) {
        std::fprintf(stderr,
                     "its content asks for more than %ld drawings and texts; what it draws after them was left out "
                     "of the %s",
                     m_ended == EEnd::Calls ? m_calls : m_passed, m_what);
        if (m_drawingsPastBound > 0)
            std::fprintf(stderr, ", as were the %ld drawings before them past the first %ld", m_drawingsPastBound,
                         m_drawings);
        std::fprintf(stderr, "\n");
    }
    else
        std::fprintf(stderr,
                     "its content asks for more than %ld drawings; for the %s, the %ld drawings after them were left "
                     "out and its text kept\n",
                     m_drawings, m_what, m_drawingsPastBound);
}

namespace {

// What an open push of the target is ended by.
enum class EOpen : unsigned char { Clip, Mask, Group, Tile };
// Marks an open that was swallowed past the drawing bound: its end is
// swallowed too.
constexpr unsigned char kSwallowed = 0x80;

// The opens are kept in a small chunked stack of plain values: the device
// lives inside the library's error scopes, where no C++ container may be
// left half-built by a jump.
constexpr int kOpenChunk = 256;
struct OpenChunk {
    unsigned char kinds[kOpenChunk];  // an EOpen, with kSwallowed
    int count;
    OpenChunk* below;
};

struct WorkDevice {
    fz_device super;
    fz_device* target;  // borrowed
    CPageWork* work;    // borrowed
    OpenChunk* opens;   // owned
    int ended;          // the target's opens were ended at a refusal; nothing more reaches it
    int masking;        // swallowed masks still being defined: what they draw is no text of the page
};

WorkDevice* Work(fz_device* dev) { return reinterpret_cast<WorkDevice*>(dev); }

void PushOpen(fz_context* ctx, WorkDevice* d, unsigned char kind) {
    if (!d->opens || d->opens->count == kOpenChunk) {
        OpenChunk* chunk = static_cast<OpenChunk*>(fz_malloc_no_throw(ctx, sizeof(OpenChunk)));
        if (!chunk) fz_throw(ctx, FZ_ERROR_MEMORY, "page work: out of memory");
        chunk->count = 0;
        chunk->below = d->opens;
        d->opens = chunk;
    }
    d->opens->kinds[d->opens->count++] = kind;
}

void PushOpen(fz_context* ctx, WorkDevice* d, EOpen kind) { PushOpen(ctx, d, static_cast<unsigned char>(kind)); }

// An open that was swallowed: its end is swallowed too.
void PushSwallowed(fz_context* ctx, WorkDevice* d, EOpen kind) {
    PushOpen(ctx, d, static_cast<unsigned char>(static_cast<unsigned char>(kind) | kSwallowed));
}

// The kind of the innermost open, which is taken off; false when none is open.
bool PopOpen(fz_context* ctx, WorkDevice* d, unsigned char* kind) {
    while (d->opens && d->opens->count == 0) {
        OpenChunk* below = d->opens->below;
        fz_free(ctx, d->opens);
        d->opens = below;
    }
    if (!d->opens) return false;
    *kind = d->opens->kinds[--d->opens->count];
    return true;
}

void EndOpen(fz_context* ctx, fz_device* target, EOpen kind) {
    switch (kind) {
        case EOpen::Clip: fz_pop_clip(ctx, target); break;
        case EOpen::Mask:
            // A mask still being defined is ended, then its clip popped.
            fz_end_mask(ctx, target);
            fz_pop_clip(ctx, target);
            break;
        case EOpen::Group: fz_end_group(ctx, target); break;
        case EOpen::Tile: fz_end_tile(ctx, target); break;
    }
}

// Ends every open of the target, innermost first, so that what was drawn
// before the bound is laid onto the page as it would have been.
void EndAll(fz_context* ctx, WorkDevice* d) {
    unsigned char kind;
    while (PopOpen(ctx, d, &kind))
        if (!(kind & kSwallowed)) EndOpen(ctx, d->target, static_cast<EOpen>(kind));
}

// Called first in every drawing callback, before anything else lives in it:
// the abort jumps straight back into the interpreter.
void Admit(fz_context* ctx, WorkDevice* d) {
    if (d->ended) fz_throw(ctx, FZ_ERROR_ABORT, "page work: the page's content was cut");
    if (d->work->Take() && !StopRequested()) return;
    d->ended = 1;
    EndAll(ctx, d);
    fz_throw(ctx, FZ_ERROR_ABORT, "page work: the page's content was cut");
}

// Admits a drawing: false when it is to be swallowed, past the drawing bound.
bool AdmitDrawing(fz_context* ctx, WorkDevice* d) {
    Admit(ctx, d);
    return d->work->TakeDrawing();
}

// Admits text: false inside a swallowed mask's definition, whose text would
// otherwise land on the page.
bool AdmitText(fz_context* ctx, WorkDevice* d) {
    Admit(ctx, d);
    if (d->masking > 0) return false;
    if (d->work->TakeText()) return true;
    d->ended = 1;
    EndAll(ctx, d);
    fz_throw(ctx, FZ_ERROR_ABORT, "page work: the page's content was cut");
}

// An end of a push, passed on when it ends the innermost open of that kind.
// A mask's end turns its open into the clip it becomes.
void End(fz_context* ctx, WorkDevice* d, EOpen kind) {
    if (d->ended) return;
    unsigned char top;
    if (!PopOpen(ctx, d, &top)) return;
    if ((top & ~kSwallowed) != static_cast<unsigned char>(kind)) {
        PushOpen(ctx, d, top);
        return;
    }
    if (top & kSwallowed) {
        if (kind == EOpen::Mask) {
            --d->masking;
            PushSwallowed(ctx, d, EOpen::Clip);
        }
        return;
    }
    switch (kind) {
        case EOpen::Mask:
            fz_end_mask(ctx, d->target);
            PushOpen(ctx, d, EOpen::Clip);
            break;
        default: EndOpen(ctx, d->target, kind); break;
    }
}

void work_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                    fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (AdmitDrawing(ctx, Work(dev))) fz_fill_path(ctx, Work(dev)->target, path, even_odd, ctm, cs, color, alpha, cp);
}

void work_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (AdmitDrawing(ctx, Work(dev))) fz_stroke_path(ctx, Work(dev)->target, path, stroke, ctm, cs, color, alpha, cp);
}

void work_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                    fz_rect scissor) {
    WorkDevice* d = Work(dev);
    if (!AdmitDrawing(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Clip);
        return;
    }
    // Recorded first: a clip the target raised on is still one to pop.
    PushOpen(ctx, d, EOpen::Clip);
    fz_clip_path(ctx, d->target, path, even_odd, ctm, scissor);
}

void work_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor) {
    WorkDevice* d = Work(dev);
    if (!AdmitDrawing(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Clip);
        return;
    }
    PushOpen(ctx, d, EOpen::Clip);
    fz_clip_stroke_path(ctx, d->target, path, stroke, ctm, scissor);
}

void work_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp) {
    if (AdmitText(ctx, Work(dev))) fz_fill_text(ctx, Work(dev)->target, text, ctm, cs, color, alpha, cp);
}

void work_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (AdmitText(ctx, Work(dev))) fz_stroke_text(ctx, Work(dev)->target, text, stroke, ctm, cs, color, alpha, cp);
}

void work_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    WorkDevice* d = Work(dev);
    if (!AdmitText(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Clip);
        return;
    }
    PushOpen(ctx, d, EOpen::Clip);
    fz_clip_text(ctx, d->target, text, ctm, scissor);
}

void work_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor) {
    WorkDevice* d = Work(dev);
    if (!AdmitText(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Clip);
        return;
    }
    PushOpen(ctx, d, EOpen::Clip);
    fz_clip_stroke_text(ctx, d->target, text, stroke, ctm, scissor);
}

void work_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    if (AdmitText(ctx, Work(dev))) fz_ignore_text(ctx, Work(dev)->target, text, ctm);
}

void work_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shd, fz_matrix ctm, float alpha,
                     fz_color_params cp) {
    if (AdmitDrawing(ctx, Work(dev))) fz_fill_shade(ctx, Work(dev)->target, shd, ctm, alpha, cp);
}

void work_fill_image(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, float alpha,
                     fz_color_params cp) {
    if (AdmitDrawing(ctx, Work(dev)) && !folvane_is_left_out_inline_image(img))
        fz_fill_image(ctx, Work(dev)->target, img, ctm, alpha, cp);
}

void work_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, fz_colorspace* cs,
                          const float* color, float alpha, fz_color_params cp) {
    if (AdmitDrawing(ctx, Work(dev))) fz_fill_image_mask(ctx, Work(dev)->target, img, ctm, cs, color, alpha, cp);
}

void work_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, fz_rect scissor) {
    WorkDevice* d = Work(dev);
    if (!AdmitDrawing(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Clip);
        return;
    }
    PushOpen(ctx, d, EOpen::Clip);
    fz_clip_image_mask(ctx, d->target, img, ctm, scissor);
}

void work_pop_clip(fz_context* ctx, fz_device* dev) { End(ctx, Work(dev), EOpen::Clip); }

void work_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                     const float* bc, fz_color_params cp) {
    WorkDevice* d = Work(dev);
    if (!AdmitDrawing(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Mask);
        ++d->masking;
        return;
    }
    PushOpen(ctx, d, EOpen::Mask);
    fz_begin_mask(ctx, d->target, area, luminosity, cs, bc, cp);
}

void work_end_mask(fz_context* ctx, fz_device* dev) { End(ctx, Work(dev), EOpen::Mask); }

void work_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated,
                      int knockout, int blendmode, float alpha) {
    WorkDevice* d = Work(dev);
    if (!AdmitDrawing(ctx, d)) {
        PushSwallowed(ctx, d, EOpen::Group);
        return;
    }
    PushOpen(ctx, d, EOpen::Group);
    fz_begin_group(ctx, d->target, area, cs, isolated, knockout, blendmode, alpha);
}

void work_end_group(fz_context* ctx, fz_device* dev) { End(ctx, Work(dev), EOpen::Group); }

int work_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                    fz_matrix ctm, int id) {
    WorkDevice* d = Work(dev);
    if (!AdmitDrawing(ctx, d)) {
        // Said to be drawn already, so that its content is not run.
        PushSwallowed(ctx, d, EOpen::Tile);
        return 1;
    }
    PushOpen(ctx, d, EOpen::Tile);
    return fz_begin_tile_id(ctx, d->target, area, view, xstep, ystep, ctm, id);
}

void work_end_tile(fz_context* ctx, fz_device* dev) { End(ctx, Work(dev), EOpen::Tile); }

void work_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    if (!Work(dev)->ended) fz_render_flags(ctx, Work(dev)->target, set, clear);
}

void work_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs) {
    if (!Work(dev)->ended) fz_set_default_colorspaces(ctx, Work(dev)->target, cs);
}

// Layers (marked content) need not nest with clips and groups, and no device
// keeps a stack of them: they are passed on as they come, not kept as opens.
void work_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
    Admit(ctx, Work(dev));
    fz_begin_layer(ctx, Work(dev)->target, name);
}

void work_end_layer(fz_context* ctx, fz_device* dev) {
    if (!Work(dev)->ended) fz_end_layer(ctx, Work(dev)->target);
}

// The target is left open: its owner closes it.
void work_close_device(fz_context* ctx, fz_device* dev) {
    WorkDevice* d = Work(dev);
    if (!d->ended) EndAll(ctx, d);
    d->ended = 1;
}

void work_drop_device(fz_context* ctx, fz_device* dev) {
    WorkDevice* d = Work(dev);
    while (d->opens) {
        OpenChunk* below = d->opens->below;
        fz_free(ctx, d->opens);
        d->opens = below;
    }
}

}  // namespace

fz_device* NewPageWorkDevice(fz_context* ctx, fz_device* target, CPageWork* work) {
    WorkDevice* d = fz_new_derived_device(ctx, WorkDevice);
    // The interpreter reads the hints and flags of the device it runs into
    // (images to skip or not to interpolate, colour in Type 3 glyphs): the
    // target's own, so that within the bound the page is read as before.
    d->super.hints = target->hints;
    d->super.flags = target->flags;
    d->target = target;
    d->work = work;
    d->opens = nullptr;
    d->ended = 0;
    d->masking = 0;
    d->super.close_device = work_close_device;
    d->super.drop_device = work_drop_device;
    d->super.fill_path = work_fill_path;
    d->super.stroke_path = work_stroke_path;
    d->super.clip_path = work_clip_path;
    d->super.clip_stroke_path = work_clip_stroke_path;
    d->super.fill_text = work_fill_text;
    d->super.stroke_text = work_stroke_text;
    d->super.clip_text = work_clip_text;
    d->super.clip_stroke_text = work_clip_stroke_text;
    d->super.ignore_text = work_ignore_text;
    d->super.fill_shade = work_fill_shade;
    d->super.fill_image = work_fill_image;
    d->super.fill_image_mask = work_fill_image_mask;
    d->super.clip_image_mask = work_clip_image_mask;
    d->super.pop_clip = work_pop_clip;
    d->super.begin_mask = work_begin_mask;
    d->super.end_mask = work_end_mask;
    d->super.begin_group = work_begin_group;
    d->super.end_group = work_end_group;
    d->super.begin_tile = work_begin_tile;
    d->super.end_tile = work_end_tile;
    d->super.render_flags = work_render_flags;
    d->super.set_default_colorspaces = work_set_default_colorspaces;
    d->super.begin_layer = work_begin_layer;
    d->super.end_layer = work_end_layer;
    return &d->super;
}

}  // namespace nsPlatform

/*
 * Records drawing calls as plain structs in m_ops and plays them back on a device. A recording
 * method gets a blank record from Start, fills in copies and references, and passes it to Add,
 * from where the list owns what the record holds. MuPDF errors jump out with longjmp and run no
 * C++ destructors, so the steps that can fail come before the record holds a reference. The
 * integers a, b and c change meaning with the kind, so a recording method and its case in Replay
 * must agree on them.
 */
#include "PdfLib/Capture/DeferredPaint.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nsCapture {

CDeferredPaint::~CDeferredPaint()
{
    // Op has no destructor and is copied byte for byte, so the references are released here, once
    // per record. Pointers a kind does not use are null, which the MuPDF drop functions accept.
    // The context must still be alive.
    for (Op& op : m_ops) {
        fz_drop_path(m_ctx, op.path);
        fz_drop_stroke_state(m_ctx, op.stroke);
        fz_drop_colorspace(m_ctx, op.cs);
        fz_drop_default_colorspaces(m_ctx, op.defaults);
        fz_drop_shade(m_ctx, op.shade);
    }
}

CDeferredPaint::Op CDeferredPaint::Start(EKind kind)
{
    // Room first, so that a record whose references are taken is never lost.
    if (m_ops.size() == m_ops.capacity()) {
        try {
            // Capacity goes 64, 128, 256 and so on: the 65th record finds size and capacity both
            // at 64 and reserves 128.
            m_ops.reserve(std::max<size_t>(64, m_ops.capacity() * 2));
        } catch (const std::bad_alloc&) {
            fz_throw(m_ctx, FZ_ERROR_MEMORY, "deferred paint: out of memory");
        }
    }
    Op op;
    // Zeroing gives null pointers for the destructor and hasColor false, so a kind that sets no
    // colour replays with a null one.
    std::memset(&op, 0, sizeof op);
    op.kind = kind;
    return op;
}

void CDeferredPaint::Add(const Op& op, size_t bytes)
{
    m_ops.push_back(op);  // capacity reserved by Start
    // Only adds to the tally that Full() compares with the budget; a record is accepted here even
    // when the budget is reached.
    m_bytes += sizeof(Op) + bytes;
}

void CDeferredPaint::CopyColor(Op& op, fz_colorspace* cs, const float* color) const
{
    // Without a colour space or values hasColor stays false, and Replay passes null just as the
    // caller did.
    if (!cs || !color)
        return;
    // The count is held between 0 and the size of op.color; an RGB space copies 3 values and
    // leaves the rest zero.
    const int n = std::min(fz_colorspace_n(m_ctx, cs), static_cast<int>(FZ_MAX_COLORS));
    std::copy(color, color + std::max(n, 0), op.color);
    op.hasColor = true;
}

void CDeferredPaint::CopyShape(Op& op, const fz_path* path, const fz_stroke_state* stroke) const
{
    fz_path* copy = fz_clone_path(m_ctx, const_cast<fz_path*>(path));
    if (stroke) {
        // Keeping a stroke state can allocate, because MuPDF clones one that lives on the stack.
        // The path copy is not in the record yet, so it has to be dropped here on failure.
        fz_try(m_ctx)
            op.stroke = fz_keep_stroke_state(m_ctx, stroke);
        fz_catch(m_ctx)
        {
            fz_drop_path(m_ctx, copy);
            fz_rethrow(m_ctx);
        }
    }
    op.path = copy;
}

void CDeferredPaint::FillPath(const fz_path* path, int evenOdd, fz_matrix ctm, fz_colorspace* cs,
                              const float* color, float alpha, fz_color_params cp)
{
    Op op = Start(EKind::Fill);
    CopyShape(op, path, nullptr);
    op.a = evenOdd;
    op.ctm = ctm;
    // Taken after CopyShape, which can throw; from here to Add nothing does, so the reference
    // cannot be lost.
    op.cs = fz_keep_colorspace(m_ctx, cs);
    CopyColor(op, cs, color);
    op.alpha = alpha;
    op.cp = cp;
    Add(op, fz_packed_path_size(op.path));
}

void CDeferredPaint::StrokePath(const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                                fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    Op op = Start(EKind::Stroke);
    CopyShape(op, path, stroke);
    op.ctm = ctm;
    op.cs = fz_keep_colorspace(m_ctx, cs);
    CopyColor(op, cs, color);
    op.alpha = alpha;
    op.cp = cp;
    Add(op, fz_packed_path_size(op.path));
}

void CDeferredPaint::ClipPath(const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    Op op = Start(EKind::Clip);
    CopyShape(op, path, nullptr);
    op.a = evenOdd;
    op.ctm = ctm;
    op.rect = scissor;
    Add(op, fz_packed_path_size(op.path));
}

void CDeferredPaint::ClipStrokePath(const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                                    fz_rect scissor)
{
    Op op = Start(EKind::ClipStroke);
    CopyShape(op, path, stroke);
    op.ctm = ctm;
    op.rect = scissor;
    Add(op, fz_packed_path_size(op.path));
}

void CDeferredPaint::PopClip() { Add(Start(EKind::PopClip), 0); }

void CDeferredPaint::BeginMask(fz_rect area, int luminosity, fz_colorspace* cs, const float* bc, fz_color_params cp)
{
    Op op = Start(EKind::BeginMask);
    op.rect = area;
    op.a = luminosity;
    op.cs = fz_keep_colorspace(m_ctx, cs);
    CopyColor(op, cs, bc);
    op.cp = cp;
    Add(op, 0);
}

void CDeferredPaint::EndMask() { Add(Start(EKind::EndMask), 0); }

void CDeferredPaint::BeginGroup(fz_rect area, fz_colorspace* cs, int isolated, int knockout, int blendmode,
                                float alpha)
{
    Op op = Start(EKind::BeginGroup);
    op.rect = area;
    op.cs = fz_keep_colorspace(m_ctx, cs);
    op.a = isolated;
    op.b = knockout;
    op.c = blendmode;
    op.alpha = alpha;
    Add(op, 0);
}

void CDeferredPaint::EndGroup() { Add(Start(EKind::EndGroup), 0); }

void CDeferredPaint::RenderFlags(int set, int clear)
{
    Op op = Start(EKind::Flags);
    op.a = set;
    op.b = clear;
    Add(op, 0);
}

void CDeferredPaint::FillShade(fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params cp)
{
    Op op = Start(EKind::Shade);
    // The shading is shared by reference, not copied as paths are.
    op.shade = fz_keep_shade(m_ctx, shade);
    op.ctm = ctm;
    op.alpha = alpha;
    op.cp = cp;
    Add(op, sizeof(fz_shade));
}

void CDeferredPaint::DefaultColorspaces(fz_default_colorspaces* cs)
{
    Op op = Start(EKind::DefaultCs);
    // Recorded in sequence with the paint calls, so on replay the defaults change at the same
    // point between them.
    op.defaults = fz_keep_default_colorspaces(m_ctx, cs);
    Add(op, 0);
}

// Leaves the list as it is, so a second call would paint everything again. If a device call
// throws, the later records are not sent, and all of them stay owned by the list.
void CDeferredPaint::Replay(fz_device* dev) const
{
    fz_context* ctx = m_ctx;
    for (const Op& op : m_ops) {
        const float* color = op.hasColor ? op.color : nullptr;
        switch (op.kind) {
        case EKind::Fill:
            fz_fill_path(ctx, dev, op.path, op.a, op.ctm, op.cs, color, op.alpha, op.cp);
            break;
        case EKind::Stroke:
            fz_stroke_path(ctx, dev, op.path, op.stroke, op.ctm, op.cs, color, op.alpha, op.cp);
            break;
        case EKind::Clip:
            fz_clip_path(ctx, dev, op.path, op.a, op.ctm, op.rect);
            break;
        case EKind::ClipStroke:
            fz_clip_stroke_path(ctx, dev, op.path, op.stroke, op.ctm, op.rect);
            break;
        case EKind::PopClip:
            fz_pop_clip(ctx, dev);
            break;
        case EKind::BeginMask:
            fz_begin_mask(ctx, dev, op.rect, op.a, op.cs, color, op.cp);
            break;
        case EKind::EndMask:
            fz_end_mask(ctx, dev);
            break;
        case EKind::BeginGroup:
            fz_begin_group(ctx, dev, op.rect, op.cs, op.a, op.b, op.c, op.alpha);
            break;
        case EKind::EndGroup:
            fz_end_group(ctx, dev);
            break;
        case EKind::Flags:
            fz_render_flags(ctx, dev, op.a, op.b);
            break;
        case EKind::DefaultCs:
            fz_set_default_colorspaces(ctx, dev, op.defaults);
            break;
        case EKind::Shade:
            fz_fill_shade(ctx, dev, op.shade, op.ctm, op.alpha, op.cp);
            break;
        }
    }
}

}  // namespace nsCapture

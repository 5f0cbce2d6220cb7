// Deferred paint: the capture raster's path painting, held back until the
// raster is read. Most pages never have a picture cut from their raster, and
// painting their rules and boxes into a fresh full-page raster (clearing it
// first) cost more than reading the page's text.
//
// Only operations whose pixels do not depend on what else was drawn or
// decoded meanwhile are held: path fills, strokes and clips, shadings, clip
// pops, masks, groups and render flags. They are kept with copies of their
// paths (a hold on their shading) and sent to a draw device later in the
// same order with the same arguments, so the raster comes out as if they had
// been painted at once; a page whose raster is never read (a text road)
// never paints them. Anything else (text, images, tiles) must first have the
// held operations painted (see the draw capture).
#pragma once
extern "C" {
#include <mupdf/fitz.h>
}

#include <cstddef>
#include <vector>

namespace nsCapture {

class CDeferredPaint {
public:
    explicit CDeferredPaint(fz_context* ctx) : m_ctx(ctx) {}
    ~CDeferredPaint();
    CDeferredPaint(const CDeferredPaint&) = delete;
    CDeferredPaint& operator=(const CDeferredPaint&) = delete;

    // Each records one call; they throw (fz_throw) when out of memory.
    void FillPath(const fz_path* path, int evenOdd, fz_matrix ctm, fz_colorspace* cs, const float* color,
                  float alpha, fz_color_params cp);
    void StrokePath(const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp);
    void ClipPath(const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect scissor);
    void ClipStrokePath(const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor);
    void FillShade(fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params cp);
    void PopClip();
    void BeginMask(fz_rect area, int luminosity, fz_colorspace* cs, const float* bc, fz_color_params cp);
    void EndMask();
    void BeginGroup(fz_rect area, fz_colorspace* cs, int isolated, int knockout, int blendmode, float alpha);
    void EndGroup();
    void RenderFlags(int set, int clear);
    void DefaultColorspaces(fz_default_colorspaces* cs);

    bool Empty() const { return m_ops.empty(); }
    // Whether the held copies have reached their budget: a page of endless
    // paths is then painted as it comes instead of held in memory.
    bool Full() const { return m_bytes >= kBudgetBytes; }

    // Sends the held calls to dev in order; throws as the device's calls do.
    void Replay(fz_device* dev) const;

private:
    enum class EKind { Fill, Stroke, Clip, ClipStroke, PopClip, BeginMask, EndMask, BeginGroup, EndGroup, Flags,
                       DefaultCs, Shade };
    struct Op {
        EKind kind;
        fz_path* path;
        fz_stroke_state* stroke;
        fz_colorspace* cs;
        fz_default_colorspaces* defaults;
        fz_shade* shade;
        bool hasColor;
        float color[FZ_MAX_COLORS];
        float alpha;
        fz_color_params cp;
        fz_matrix ctm;
        fz_rect rect;
        int a, b, c;  // even-odd or luminosity; isolated, knockout, blend mode; flags set and clear
    };
    static constexpr size_t kBudgetBytes = 64u << 20;

    // A blank record with room for it in the list (throws when there is none).
    Op Start(EKind kind);
    void Add(const Op& op, size_t bytes);
    void CopyColor(Op& op, fz_colorspace* cs, const float* color) const;
    // The record's own copy of the path and a hold on the stroke, if any;
    // neither is kept when one cannot be had (throws).
    void CopyShape(Op& op, const fz_path* path, const fz_stroke_state* stroke) const;

    fz_context* m_ctx;
    std::vector<Op> m_ops;
    size_t m_bytes = 0;
};

}  // namespace nsCapture

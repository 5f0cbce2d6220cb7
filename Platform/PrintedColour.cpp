#include "Platform/PrintedColour.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdio>

namespace nsPlatform {

const char* const kStandardCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

namespace {

// Readers' default rendering of one space into another: white to white,
// the profile's black to the screen's black.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
// No one-pixel cache: the transforms are shared by the page threads.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// A spot colour or DeviceN space names its alternate one level down; a
// crafted file may chain more, and past this many the library's own
// conversion takes the colour.
constexpr int kMostAlternates = 4;

float Unit(double v) { return static_cast<float>(std::min(1.0, std::max(0.0, v))); }

// The values of a colour of a spot or DeviceN space in its alternate space,
// by the space's tint transform; false when the transform failed.
bool Alternate(fz_context* ctx, fz_colorspace* space, const float* in, float* out) {
    fz_colorspace* base = space->u.separation.base;
    if (!base || !space->u.separation.eval) return false;
    const int n = fz_colorspace_n(ctx, space), baseN = fz_colorspace_n(ctx, base);
    if (n <= 0 || n > FZ_MAX_COLORS || baseN <= 0 || baseN > FZ_MAX_COLORS) return false;
    int failed = 0;
    fz_try(ctx)
        space->u.separation.eval(ctx, space->u.separation.tint, in, n, out, baseN);
    fz_catch(ctx)
        failed = 1;
    return !failed;
}

// The library's own conversion; black when it cannot convert.
void LibraryRgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params, float rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    fz_try(ctx)
        fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params);
    fz_catch(ctx)
        rgb[0] = rgb[1] = rgb[2] = 0;
}

}  // namespace

CInkProfile::CInkProfile(const std::string& path) {
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    if (cmyk && srgb && cmsGetColorSpace(cmyk) == cmsSigCmykData)
        m_cmyk = cmsCreateTransform(cmyk, TYPE_CMYK_FLT, srgb, TYPE_RGB_FLT, kIntent, kFlags);
    if (lab && srgb) m_lab = cmsCreateTransform(lab, TYPE_Lab_FLT, srgb, TYPE_RGB_FLT, kIntent, kFlags);
    for (cmsHPROFILE profile : {cmyk, srgb, lab})
        if (profile) cmsCloseProfile(profile);
}

CInkProfile::~CInkProfile() {
    if (m_cmyk) cmsDeleteTransform(m_cmyk);
    if (m_lab) cmsDeleteTransform(m_lab);
}

bool CInkProfile::Rgb(const float cmyk[4], float rgb[3]) const {
    if (!m_cmyk) return false;
    // lcms takes floating-point inks in percent.
    float inks[4];
    for (int k = 0; k < 4; ++k) inks[k] = Unit(cmyk[k]) * 100.0f;
    float out[3] = {0, 0, 0};
    cmsDoTransform(m_cmyk, inks, out, 1);
    for (int k = 0; k < 3; ++k) rgb[k] = Unit(out[k]);
    return true;
}

bool CInkProfile::LabRgb(const float lab[3], float rgb[3]) const {
    if (!m_lab) return false;
    const float in[3] = {std::min(100.0f, std::max(0.0f, lab[0])), std::min(127.0f, std::max(-128.0f, lab[1])),
                         std::min(127.0f, std::max(-128.0f, lab[2]))};
    float out[3] = {0, 0, 0};
    cmsDoTransform(m_lab, in, out, 1);
    for (int k = 0; k < 3; ++k) rgb[k] = Unit(out[k]);
    return true;
}

const CInkProfile& StandardInks() {
    static const CInkProfile* const inks = [] {
        auto* made = new CInkProfile(kStandardCmykProfile);
        if (!made->Usable())
            std::fprintf(stderr, "folvane: no CMYK profile at %s; CMYK colours are converted without one\n",
                         kStandardCmykProfile);
        return made;
    }();
    return *inks;
}

void PrintedRgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params, float rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (!ctx || !cs || !color) return;
    const int n = fz_colorspace_n(ctx, cs);
    if (n <= 0 || n > FZ_MAX_COLORS) return;
    float values[FZ_MAX_COLORS];
    std::copy(color, color + n, values);
    fz_colorspace* space = cs;
    for (int depth = 0; depth < kMostAlternates && fz_colorspace_type(ctx, space) == FZ_COLORSPACE_SEPARATION;
         ++depth) {
        float base[FZ_MAX_COLORS] = {0};
        if (!Alternate(ctx, space, values, base)) {
            LibraryRgb(ctx, cs, color, params, rgb);
            return;
        }
        space = space->u.separation.base;
        std::copy(base, base + FZ_MAX_COLORS, values);
    }
    const enum fz_colorspace_type type = fz_colorspace_type(ctx, space);
    if (type == FZ_COLORSPACE_CMYK && fz_colorspace_n(ctx, space) == 4 && StandardInks().Rgb(values, rgb)) return;
    if (type == FZ_COLORSPACE_LAB && fz_colorspace_n(ctx, space) == 3 && StandardInks().LabRgb(values, rgb)) return;
    LibraryRgb(ctx, space, values, params, rgb);
}

fz_colorspace* PaintedColour(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params,
                             float rgb[3]) {
    if (!ctx || !cs || !color) return cs;
    const enum fz_colorspace_type type = fz_colorspace_type(ctx, cs);
    if (type != FZ_COLORSPACE_CMYK && type != FZ_COLORSPACE_LAB && type != FZ_COLORSPACE_SEPARATION) return cs;
    PrintedRgb(ctx, cs, color, params, rgb);
    return fz_device_rgb(ctx);
}

}  // namespace nsPlatform

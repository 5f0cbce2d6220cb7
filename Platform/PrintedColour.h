#pragma once
// The RGB a reader shows for a colour of the page. The library here is built
// without colour management: it turns CMYK into RGB as 1 - C - K, so a pale
// ink comes out bright (a blue-grey C .28 Y .07 as mint green), and reads an
// ICC-based space as the device space of its component count. Readers mix
// the inks as printed, through a CMYK profile; so do these functions, with
// the standard profile that Ghostscript ships (SWOP-like coated stock),
// relative colorimetric with black point compensation, as readers default.

#include <memory>
#include <string>

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsPlatform {

// Where the standard CMYK profile is installed (Debian's libgs-common).
extern const char* const kStandardCmykProfile;

// The inks of one CMYK profile mixed into sRGB. Usable is false when the
// file is missing or is no CMYK profile; Rgb then leaves rgb alone and
// returns false. Safe to share between threads once made.
class CInkProfile {
public:
    explicit CInkProfile(const std::string& path);
    ~CInkProfile();
    CInkProfile(const CInkProfile&) = delete;
    CInkProfile& operator=(const CInkProfile&) = delete;

    bool Usable() const { return m_cmyk != nullptr; }
    // cmyk and rgb in 0..1.
    bool Rgb(const float cmyk[4], float rgb[3]) const;
    // Lab (L 0..100, a and b about -128..127, D50) into sRGB; false when
    // colour management could not be set up.
    bool LabRgb(const float lab[3], float rgb[3]) const;

private:
    void* m_cmyk = nullptr;  // owns: the CMYK to sRGB transform
    void* m_lab = nullptr;   // owns: the Lab to sRGB transform
};

// The process's profile, the standard one, opened on first use. When it
// is missing, CMYK falls back to the library's own conversion (with one
// line on standard error).
const CInkProfile& StandardInks();

// A colour of space cs turned into device RGB (0..1) as a reader shows it:
// CMYK (device or ICC-based) through StandardInks(), Lab through its
// definition, a spot colour or DeviceN through its alternate space, and any
// other space as the library converts it. Black when the library cannot
// convert. Catches the library's errors.
void PrintedRgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params, float rgb[3]);

// For a drawing device, so that pictures of the page show what the
// documents' shapes and words show: a colour of a space the library would
// mix as 1 - C - K (CMYK, Lab, a spot colour or DeviceN) is set in rgb by
// PrintedRgb and device RGB is returned; any other colour is left as it is
// and cs is returned.
fz_colorspace* PaintedColour(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params,
                             float rgb[3]);

}  // namespace nsPlatform

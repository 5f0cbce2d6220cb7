#include "Platform/FormAppearances.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace nsPlatform {

namespace {

// A device that only notes whether any text was painted.
struct TextSeenDevice {
    fz_device super;
    int seen;
};

void SeenFillText(fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_colorspace*, const float*, float,
                  fz_color_params) {
    reinterpret_cast<TextSeenDevice*>(dev)->seen = 1;
}

void SeenStrokeText(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix, fz_colorspace*,
                    const float*, float, fz_color_params) {
    reinterpret_cast<TextSeenDevice*>(dev)->seen = 1;
}

bool AsksForAppearances(fz_context* ctx, pdf_document* doc) {
    int volatile asks = 0;
    fz_try(ctx) {
        pdf_obj* form = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm");
        asks = pdf_to_bool(ctx, pdf_dict_gets(ctx, form, "NeedAppearances"));
    }
    fz_catch(ctx) {
        asks = 0;
    }
    return asks != 0;
}

// A visible text or choice field with a value whose appearance paints no
// text: the value is what a viewer would draw there.
bool LacksItsValue(fz_context* ctx, pdf_annot* widget) {
    TextSeenDevice* volatile device = nullptr;
    int volatile lacks = 0;
    fz_var(device);
    fz_try(ctx) {
        const enum pdf_widget_type type = pdf_widget_type(ctx, widget);
        const char* value = pdf_annot_field_value(ctx, widget);
        const int hidden = pdf_annot_flags(ctx, widget) &
                           (PDF_ANNOT_IS_INVISIBLE | PDF_ANNOT_IS_HIDDEN | PDF_ANNOT_IS_NO_VIEW);
        if ((type == PDF_WIDGET_TYPE_TEXT || type == PDF_WIDGET_TYPE_COMBOBOX || type == PDF_WIDGET_TYPE_LISTBOX) &&
            value && value[0] && !hidden) {
            device = fz_new_derived_device(ctx, TextSeenDevice);
            device->super.fill_text = SeenFillText;
            device->super.stroke_text = SeenStrokeText;
            pdf_run_annot(ctx, widget, &device->super, fz_identity, nullptr);
            fz_close_device(ctx, &device->super);
            lacks = !device->seen;
        }
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device ? &device->super : nullptr);
    }
    fz_catch(ctx) {
        lacks = 0;
    }
    return lacks != 0;
}

// Asks for a new appearance of the widget. The library takes the request
// only in a document with changes; dropping the appearance that shows
// nothing is that change.
void RequestAppearance(fz_context* ctx, pdf_annot* widget) {
    fz_try(ctx) {
        pdf_dict_del(ctx, pdf_annot_obj(ctx, widget), PDF_NAME(AP));
        pdf_annot_request_resynthesis(ctx, widget);
    }
    fz_catch(ctx) {
        fz_warn(ctx, "the appearance of a form field could not be built");
    }
}

// Builds the requested appearances. One pass over the page builds them all;
// a pass per widget made a page of a few thousand fields take minutes.
void BuildRequested(fz_context* ctx, pdf_page* page) {
    fz_try(ctx) {
        pdf_update_page(ctx, page);
    }
    fz_catch(ctx) {
        fz_warn(ctx, "the appearances of form fields could not be built");
    }
}

}  // namespace

void BuildFormAppearances(fz_context* ctx, fz_page* page) {
    pdf_page* pdfPage = page ? pdf_page_from_fz_page(ctx, page) : nullptr;
    if (!pdfPage || !AsksForAppearances(ctx, pdfPage->doc)) return;
    bool requested = false;
    for (pdf_annot* widget = pdf_first_widget(ctx, pdfPage); widget; widget = pdf_next_widget(ctx, widget)) {
        if (!LacksItsValue(ctx, widget)) continue;
        RequestAppearance(ctx, widget);
        requested = true;
    }
    if (requested) BuildRequested(ctx, pdfPage);
}

}  // namespace nsPlatform

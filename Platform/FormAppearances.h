#pragma once
// Filled-in form fields that a viewer draws itself. A form that says
// NeedAppearances leaves the pictures of its fields to the viewer: LibreOffice
// exports a filled text field as its value with an empty appearance stream.
// The library draws only appearance streams, so such values would reach no
// output; the missing appearances are built before a page is read or drawn.

struct fz_context;
struct fz_page;

namespace nsPlatform {

// When the page's document asks the viewer to build field appearances, gives
// every visible text or choice field of the page that holds a value but whose
// appearance shows no text a new appearance showing the value. A field whose
// appearance shows text stays as it is, and so does every field of a form that
// does not ask. The document changes in memory only. A field the library
// cannot build stays as it was; nothing is thrown.
void BuildFormAppearances(fz_context* ctx, fz_page* page);

}  // namespace nsPlatform

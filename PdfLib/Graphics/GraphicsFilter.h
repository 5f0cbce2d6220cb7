#pragma once
// Graphics clean-up of a page: few and simple vector shapes stay editable;
// dense drawings (charts, logos, hatching, outlined text) become image areas,
// whose pixels are cut later from a rendering of the page without its text.
// The image clean-up (clip to the page, drop slivers, merge overlapping
// images, order by painting sequence) runs inside it.

#include "Common/BaseData.h"

// Runs once per page after text lines and tables; changes the page in place.
void GraphicsFilter(nsPDFData::CTextPage* page);

// Replaces every shape and image of the page by one image covering the whole
// page, painted first (sequence number 1). Text is not touched.
void AllInOneImage(nsPDFData::CTextPage* page);

// The image clean-up.
void ImageWordFilter(nsPDFData::CTextPage* page);

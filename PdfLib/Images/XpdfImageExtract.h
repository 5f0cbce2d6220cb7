#pragma once
// Image regions of a page: after the layout filters have settled which image
// areas a page keeps, each area is cut out of the capture raster (graphics
// and images, no text) and encoded as JPEG; the user's image areas are cut
// out of a second raster painted with the text.
//
// The engine keeps the state these steps share across pages (the list of
// numbered files and their count) and passes it in:
//
//     DivideImages(ctx, raster, page, nameFiles, m_strTempPathUtf8,
//                  nsCapture::g_render_dpi, m_lstJpgFiles, m_imageFileCount);
//     if (!page->m_vecImageGrids.empty())
//         DivideImagesWithText(ctx, rasterWithText, page, nameFiles, m_strTempPathUtf8,
//                              nsCapture::g_render_dpi, m_lstJpgFiles, m_imageFileCount,
//                              nsCapture::g_graphicSeqNum);
//     ...
//     DeleteImageFiles(m_lstJpgFiles);   // at Close
//
// nameFiles is set for the outputs whose writers copy files (types 11, 12,
// 13): each image's JPEG then also goes to "<folder>N.jpg", N counting from 1
// on every page, and the image's m_filePath names it.
//
// An image that could not be cut (it lies wholly off the raster) or encoded
// is removed from the page, so no writer meets an image without picture.

#include <list>
#include <string>

#include "Common/BaseData.h"
#include "PdfLib/Images/JPEGFilter.h"

extern "C" {
#include <mupdf/fitz.h>
}

// The samples of an RGB pixmap, with or without alpha, as a view that
// images are cut from. False for a pixmap of another kind.
bool MakeCropSource(fz_context* ctx, fz_pixmap* raster, CRasterView& source);

// Gives every image of page its JPEG data, cut from raster at dpi. Deletes
// the previous page's numbered files first.
void DivideImages(fz_context* ctx, fz_pixmap* raster, nsPDFData::CTextPage* page, bool nameFiles,
                  const std::string& tempFolderUtf8, float dpi, std::list<std::string>& jpgFiles,
                  int& imageFileCount);

// Adds one image per user image area of page, cut from rasterWithText at dpi;
// the numbering continues after the page's images. Each image takes the next
// graphic sequence number, so it sorts after everything painted before it.
void DivideImagesWithText(fz_context* ctx, fz_pixmap* rasterWithText, nsPDFData::CTextPage* page, bool nameFiles,
                          const std::string& tempFolderUtf8, float dpi, std::list<std::string>& jpgFiles,
                          int& imageFileCount, int& graphicSeqNum);

// Deletes every listed file and empties the list.
void DeleteImageFiles(std::list<std::string>& jpgFiles);

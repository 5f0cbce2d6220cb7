#pragma once
// Where a test points the mouse on the window's preview.

#include <QPoint>

#include "App/Core/PreviewGeometry.h"
#include "App/Window/MainWindow.h"
#include "App/Window/PreviewHost.h"
#include "App/Window/ZirvoPDFView.h"

// The viewport point of an engine point of page n, as the preview maps it.
inline QPoint ViewAt(MainWindow& w, float ex, float ey, int page) {
    const int r = w.m_preview->ownRotation(page);
    return w.m_pdfview->pageToView(preview::engineToPage({ex, ey}, w.m_pdfview->pageBox(page), r), page).toPoint();
}

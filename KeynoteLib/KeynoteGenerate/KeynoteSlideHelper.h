#pragma once
// The frame of one slide (placeholders, page, layers, thumbnail and notes),
// the presentation size and the closing block of the presentation.

#include <string>

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsKeynoteWriter {

class CKeynotSlideHelper {
public:
    // firstSlide: the thumbnail data object is written in full only once per
    // presentation, referred to on every later slide.
    std::wstring GetSlideStr(int slide, const std::wstring& drawables, const std::wstring& styleSheet, int sheet,
                             bool firstSlide) const;
    // The same slide appended to out in two halves, the style sheet written
    // between them by the caller: a slide's drawables and styles run to
    // megabytes, and each is copied once, into out.
    void AppendSlideStart(std::wstring& out, int slide) const;
    void AppendSlideEnd(std::wstring& out, int slide, const std::wstring& drawables, int sheet, bool firstSlide) const;
    // The end of the slide in two halves, the drawables written between them
    // by the caller, who may hold them in a file rather than in memory.
    void AppendSlideEndHead(std::wstring& out, int slide, int sheet, bool hasDrawables) const;
    void AppendSlideEndTail(std::wstring& out, int slide, int sheet, bool firstSlide, bool hasDrawables) const;
    std::wstring GetKeynotePageSize(float width, float height) const;
    std::wstring GetKeynoteUIState() const;

private:
    std::wstring Placeholder(const std::wstring& element, const std::wstring& id, const std::wstring& geometryId,
                             const std::wstring& styleId, const std::wstring& text) const;
    void AppendLayerHead(std::wstring& out, bool background, bool hasDrawables, int slide) const;
    void AppendLayerTail(std::wstring& out, bool background, bool hasDrawables, int slide) const;
    std::wstring GetThumbnailsElement(int slide, int sheet, bool firstSlide) const;

    nsIWork::CXmlHelper m_xml;
};

}  // namespace nsKeynoteWriter

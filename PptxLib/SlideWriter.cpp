/*
 * Turns one page into a slide part and the relationship part that goes with it. Vector shapes and
 * JPEG pictures are merged into one list by sequence number and written first; text boxes and the
 * blocks of the page's flows follow, and slanted boxes painted over the text come last. Shapes go
 * in drawing order into one buffer, which is either written whole at the end or streamed to the
 * part when it spills. The shape writers share one relations object for the slide, so its
 * relationship part can only be written after them.
 */
#include "PptxLib/SlideWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/PartSpill.h"
#include "PptxLib/GraphWriter.h"
#include "PptxLib/ImageWriter.h"
#include "PptxLib/TextboxWriter.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

const wchar_t kRelationshipTypes[] = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// One entry of the merged drawing list. m_bGraphic tells which of the two pointers is set; both
// point into the page, which must outlive the list.
struct PptGraphicsImageObject {
    int m_iOrder = 0;
    bool m_bGraphic = false;
    const CImage* m_pImage = nullptr;
    const CGraphicsLine* m_pGraphic = nullptr;
};

// Inserts id and target as they are, so the caller must escape the target first. Web and mail
// targets need external set: without TargetMode="External" a reader looks for them as parts inside
// the package.
std::wstring Relationship(const std::wstring& id, const wchar_t* type, const std::wstring& target, bool external) {
    return L"\n\t<Relationship Id=\"" + id + L"\" Type=\"" + kRelationshipTypes + type + L"\" Target=\"" + target +
           (external ? L"\" TargetMode=\"External\"/>" : L"\"/>");
}

}  // namespace

int CSlideWriter::ShapeOrder(const CGraphicsLine& graphic) {
    // White fills too: one painted over a frame stays above it.
    return graphic.m_seqNum;
}

std::wstring CSlideWriter::SlideText(const std::wstring& shapes) {
    std::wstring out;
    AppendSlideStart(out);
    out += shapes;
    AppendSlideEnd(out);
    return out;
}

// Leaves p:spTree open, so shapes must be appended before AppendSlideEnd closes it. Id 1 is taken
// here by the tree's group; shape ids therefore have to start at 2.
void CSlideWriter::AppendSlideStart(std::wstring& out) {
    out += L"<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           L" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
           L" xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
           L"\n\t<p:cSld>" L"\n\t\t<p:spTree>" L"\n\t\t\t<p:nvGrpSpPr>" L"\n\t\t\t\t<p:cNvPr id=\"1\" name=\"\"/>"
           L"\n\t\t\t\t<p:cNvGrpSpPr/>" L"\n\t\t\t\t<p:nvPr/>" L"\n\t\t\t</p:nvGrpSpPr>" L"\n\t\t\t<p:grpSpPr>"
           L"\n\t\t\t\t<a:xfrm>" L"\n\t\t\t\t\t<a:off x=\"0\" y=\"0\"/>" L"\n\t\t\t\t\t<a:ext cx=\"0\" cy=\"0\"/>"
           L"\n\t\t\t\t\t<a:chOff x=\"0\" y=\"0\"/>" L"\n\t\t\t\t\t<a:chExt cx=\"0\" cy=\"0\"/>" L"\n\t\t\t\t</a:xfrm>"
           L"\n\t\t\t</p:grpSpPr>";
}

void CSlideWriter::AppendSlideEnd(std::wstring& out) {
    out += L"\n\t\t</p:spTree>" L"\n\t</p:cSld>" L"\n\t<p:clrMapOvr>" L"\n\t\t<a:masterClrMapping/>"
           L"\n\t</p:clrMapOvr>" L"\n</p:sld>";
}

// An entry's place in the vector fixes its id: rId1 is the layout, entries[0] becomes rId2 and
// entries[3] becomes rId5. Entries must not be reordered or removed once slide text refers to
// them.
std::wstring CSlideWriter::RelationshipsText(const RelationVector& entries) {
    std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        L"\n\t<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        L"slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>";
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::wstring id = L"rId" + ConvertLongToWstring(static_cast<long>(k) + 2, 10);
        // Targets come from the PDF and sit in a quoted attribute.
        const std::wstring& target = entries[k].second;
        // The kind decides how the target is read: 0 is a picture's file name without extension, 1
        // a web address, 2 a mail address, 3 a slide number. Internal targets are relative to the
        // slides folder, hence "../media/" for pictures and a bare file name for slides.
        switch (entries[k].first) {
            case 0:
                text += Relationship(id, L"image", L"../media/" + ConvertSpecialCharForAttribute(target) + L".jpeg",
                                     false);
                break;
            case 1:
                text += Relationship(id, L"hyperlink", ConvertSpecialCharForAttribute(WebTarget(target)), true);
                break;
            case 2:
                text += Relationship(id, L"hyperlink", ConvertSpecialCharForAttribute(MailTarget(target)), true);
                break;
            case 3:
                text += Relationship(id, L"slide", L"slide" + ConvertSpecialCharForAttribute(target) + L".xml", false);
                break;
            default: break;  // the id is used up all the same
        }
    }
    return text + L"\n</Relationships>";
}

bool CSlideWriter::getPageString(const CTextPage& page, const std::wstring& packageDir, long& pictureCount,
                                 long& shapeCount, int slideNumber, int slideCount) {
    std::wstring slide;
    std::string bytes;
    return getPageString(page, packageDir, pictureCount, shapeCount, slideNumber, slideCount, slide, bytes);
}

bool CSlideWriter::getPageString(const CTextPage& page, const std::wstring& packageDir, long& pictureCount,
                                 long& shapeCount, int slideNumber, int slideCount, std::wstring& slide,
                                 std::string& bytes) {
    // A page larger than PowerPoint's largest slide is drawn smaller, every
    // shape and text size by one factor, so that all of it lies on the slide.
    const CSlideScaleScope scale(SlideScale(page.m_layout.siz.sx, page.m_layout.siz.sy));
    // A failure only clears this flag; the remaining shapes and parts are still written, and the
    // counters keep running.
    bool ok = true;
    SlideRelations relations;
    relations.slideCount = slideCount;

    std::vector<PptGraphicsImageObject> drawables;
    for (const CGraphicsLine* graphic : page.m_vecGraphics) {
        if (!graphic) continue;
        PptGraphicsImageObject entry;
        entry.m_iOrder = ShapeOrder(*graphic);
        entry.m_bGraphic = true;
        entry.m_pGraphic = graphic;
        drawables.push_back(entry);
    }
    for (const CImage* image : page.m_lstImages) {
        // Only JPEG data can be embedded; a picture without it is left out.
        if (!image || !HasJpeg(*image)) continue;
        PptGraphicsImageObject entry;
        entry.m_iOrder = image->m_seqNum;
        entry.m_pImage = image;
        drawables.push_back(entry);
    }
    // Stable, because graphics were added before pictures: at equal numbers the graphic stays
    // underneath. Graphics 5 and 9 with a picture 5 come out as graphic 5, picture 5, graphic 9.
    std::stable_sort(drawables.begin(), drawables.end(),
                     [](const PptGraphicsImageObject& a, const PptGraphicsImageObject& b) {
                         return a.m_iOrder < b.m_iOrder;
                     });

    // The slide is built in one buffer: every shape is appended to it, not
    // copied again at each level of nesting. A slide of one endless line goes
    // on to its part as it is written.
    const std::wstring number = ConvertLongToWstring(slideNumber, 10);
    const std::wstring slidePath = packageDir + L"/ppt/slides/slide" + number + L".xml";
    // Stays null unless the slide spills; if the function is left early, the deleter closes the
    // file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> part(nullptr, &std::fclose);
    bool partOk = true;
    auto toPart = [&](const std::wstring& text) {
        // The first call creates the file, later ones append to it. A failed open clears partOk,
        // so it is not tried again.
        if (!part && partOk) {
            part.reset(std::fopen(WideToUtf8(slidePath).c_str(), "wb"));
            partOk = part != nullptr;
        }
        if (!part) return;
        bytes.clear();
        AppendAsUtf8(text.data(), text.size(), bytes);
        if (std::fwrite(bytes.data(), 1, bytes.size(), part.get()) != bytes.size()) partOk = false;
    };
    slide.clear();
    // Must be in place before the first shape: the text writers offer the buffer while they
    // append, and spilled text leaves through toPart.
    CPartSpill spill(slide, toPart);
    AppendSlideStart(slide);
    for (const PptGraphicsImageObject& entry : drawables) {
        // With counters at 2 and 0, a first picture gets shape id 2 and picture number 1: the id
        // is taken before raising, the number after.
        const long id = shapeCount++;
        if (entry.m_bGraphic) {
            slide += CGraphWriter::writeGraph(*entry.m_pGraphic, id, relations);
        } else {
            ++pictureCount;
            slide += CImageWriter::writeImage(*entry.m_pImage, {id, pictureCount}, relations, packageDir, ok);
        }
    }
    // Aslant text painted over the page's text (a stamp) stands above it;
    // every other text box comes before the text.
    auto overText = [&](const CTextBox& box) {
        // Both text box loops use this one test with opposite outcomes, so a box is written in
        // exactly one of them.
        return IsSlantedMatrix(box.m_matrix) && !PaintedBeforeFlows(box, page);
    };
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || overText(*box)) continue;
        // A box without a text line adds nothing but still uses up its id. Ids must be unique, not
        // consecutive.
        CTextboxWriter::appendRotatedTextbox(slide, *box, shapeCount++, relations);
    }
    for (const CTextBase* flow : page.m_lstTexts) {
        const CTextLine* flowLine = dynamic_cast<const CTextLine*>(flow);
        if (!flowLine) continue;
        // Each child of a flow becomes a shape of its own, unrotated; children that are not text
        // lines are skipped and take no id.
        for (const CTextBase* child : flowLine->m_lstChildren) {
            const CTextLine* node = dynamic_cast<const CTextLine*>(child);
            if (!node) continue;
            CTextboxWriter::appendTextbox(slide, node->m_layout, *node, shapeCount++, relations, 0, 0);
        }
    }
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (box && overText(*box)) CTextboxWriter::appendRotatedTextbox(slide, *box, shapeCount++, relations);
    }
    AppendSlideEnd(slide);

    if (spill.Spilled()) {
        // After a spill the buffer holds only the slide's tail, which has to follow what is
        // already in the open file.
        toPart(slide);
        // Released from the pointer so that the result of fclose can be checked: buffered bytes
        // may fail to reach the disk only at this point.
        if (std::FILE* file = part.release(); file && std::fclose(file) != 0) partOk = false;
        if (!partOk) ok = false;
    } else if (!fileFromString(slidePath, slide, bytes)) {
        ok = false;
    }
    if (!fileFromString(packageDir + L"/ppt/slides/_rels/slide" + number + L".xml.rels",
                        RelationshipsText(relations.entries))) {
        ok = false;
    }
    return ok;
}

}  // namespace PptxWriter

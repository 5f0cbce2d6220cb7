/*
 * Runs the rating prompt from one table that gives each button its face, effect, stored value and
 * images. A click looks up its rule, then either switches the face or closes the prompt and
 * carries out the rest of the rule. Windows, settings and mail are reached only through hooks, and
 * a hook that is not set is skipped. shownOn takes a button's face from the same table, so the two
 * cannot disagree.
 */
#include "App/Core/RatePrompt.h"

namespace rating {

namespace {

// Rows are found by the numeric value of Element, so they must stay in the enum's order; the
// button field is not compared on lookup.
const ButtonRule kButtons[kButtonCount] = {
    {Element::BtnGreate, Face::Normal, Effect::ShowGreate, 0, false, "great-normal", "great-hover"},
    {Element::BtnNotGreate, Face::Normal, Effect::ShowNotGreate, 0, false, "unhappy-normal", "unhappy-hover"},
    {Element::BtnLater, Face::Normal, Effect::Close, kRanTimesAskLater, true, "later-normal", "later-hover"},
    {Element::BtnNeverAskAgain, Face::Normal, Effect::Close, kRanTimesNeverAsk, false, "quit-normal", "quit-hover"},
    {Element::BtnWriteReview, Face::Greate, Effect::CloseThenReview, kRanTimesNeverAsk, false, "go-review-normal",
     "go-review-hover"},
    {Element::BtnGreateCancel, Face::Greate, Effect::Close, kRanTimesAskLater, true, "cancel-normal-1",
     "cancel-hover"},
    {Element::BtnContact, Face::NotGreate, Effect::CloseThenMail, kRanTimesNeverAsk, false, "contact-normal",
     "contact-hover"},
    {Element::BtnNotGreateCancel, Face::NotGreate, Effect::Close, kRanTimesNeverAsk, false, "cancel-normal-1",
     "cancel-hover"},
};

}  // namespace

bool shownOn(Face face, Element element) {
    switch (element) {
        case Element::TfFeal: return face == Face::Normal;
        case Element::TfGreate:
        case Element::ImageHappy: return face == Face::Greate;
        case Element::TfNotGreate:
        case Element::ImageUnhappy: return face == Face::NotGreate;
        // Only buttons may get here. A new text or image needs its own case, or buttonRule falls
        // back to the first row and the element shows on the Normal face.
        default: return buttonRule(element).face == face;
    }
}

const ButtonRule& buttonRule(Element button) {
    const int i = static_cast<int>(button);
    return kButtons[i >= 0 && i < kButtonCount ? i : 0];
}

std::string feedbackMailUrl(const std::string& address) {
    // Everything but the unreserved characters is escaped, so the subject
    // reaches the mail handler as one query value.
    static const char kHex[] = "0123456789ABCDEF";
    std::string subject;
    for (const unsigned char c : std::string(kFeedbackSubject)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            subject += static_cast<char>(c);
        } else {
            // Each other byte becomes "%" and two hex digits: a space, 32, gives 2 and 0, so
            // "%20". The unsigned type keeps c >> 4 within the 16 digits.
            subject += '%';
            subject += kHex[c >> 4];
            subject += kHex[c & 15];
        }
    }
    return "mailto:" + address + "?subject=" + subject;
}

void RatePromptFlow::click(Element button) {
    const ButtonRule& rule = buttonRule(button);
    switch (rule.effect) {
        case Effect::ShowGreate:
            if (m_hooks.showFace) m_hooks.showFace(Face::Greate);
            return;
        case Effect::ShowNotGreate:
            if (m_hooks.showFace) m_hooks.showFace(Face::NotGreate);
            return;
        default: break;
    }
    // Closing comes first, so the prompt's modal loop is ended before a setting is stored or a
    // page or mail opens. BtnLater closes and stores 1 with saveAtOnce set; BtnContact closes,
    // stores 3 and then composes the mail.
    clickClose();
    if (rule.ranTimes != 0 && m_hooks.storeSetting) m_hooks.storeSetting(kRanTimesKey, rule.ranTimes, rule.saveAtOnce);
    if (rule.effect == Effect::CloseThenReview && m_hooks.openReviewPage) m_hooks.openReviewPage();
    if (rule.effect == Effect::CloseThenMail && m_hooks.composeMail) m_hooks.composeMail();
}

void RatePromptFlow::clickClose() {
    if (m_hooks.closePrompt) m_hooks.closePrompt();
}

}  // namespace rating

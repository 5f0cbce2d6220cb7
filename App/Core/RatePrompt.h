#pragma once
// The rating prompt's rules, without its window: the elements each of its
// three faces shows, its images, what each of its buttons does and the
// "Ran Times" value it leaves in the user defaults (1: it may ask again
// later; 3: it is not to ask again). Nothing in the program shows the
// prompt; main thread only.

#include <functional>
#include <string>

namespace rating {

enum class Face { Normal, Greate, NotGreate };

// The thirteen elements of the prompt's view, the eight buttons first.
enum class Element {
    BtnGreate,
    BtnNotGreate,
    BtnLater,
    BtnNeverAskAgain,
    BtnWriteReview,
    BtnGreateCancel,
    BtnContact,
    BtnNotGreateCancel,
    TfFeal,
    TfGreate,
    TfNotGreate,
    ImageHappy,
    ImageUnhappy,
};
constexpr int kButtonCount = 8;
constexpr int kElementCount = 13;

// Whether face shows element (every other element is hidden).
bool shownOn(Face face, Element element);

constexpr const char* kRanTimesKey = "Ran Times";
constexpr int kRanTimesAskLater = 1;
constexpr int kRanTimesNeverAsk = 3;
constexpr const char* kRateFinishedNotification = "RateFinishedNotification";
constexpr const char* kFeedbackSubject = "Folvane Free Feedback";

constexpr const char* kBackgroundImage = "review-bg";
constexpr const char* kHappyFaceImage = "happy-face";
constexpr const char* kUnhappyFaceImage = "unhappy-face-normal";

enum class Effect {
    ShowGreate,
    ShowNotGreate,
    Close,
    CloseThenReview,  // then the product's page in the store opens
    CloseThenMail,    // then the feedback mail is composed
};

struct ButtonRule {
    Element button;
    Face face;  // the face it is shown on
    Effect effect;
    int ranTimes;     // stored after the prompt closed; 0 leaves it unchanged
    bool saveAtOnce;  // the defaults are written out right after
    const char* normalImage;
    const char* hoverImage;  // also the pressed image
};

// The rule of one of the eight buttons.
const ButtonRule& buttonRule(Element button);

// "mailto:" + address with the feedback subject, percent-encoded.
std::string feedbackMailUrl(const std::string& address);

// The prompt's controller without its widgets.
class RatePromptFlow {
public:
    struct Hooks {
        std::function<void(Face)> showFace;
        std::function<void()> closePrompt;  // ends its modal loop, hides it
        std::function<void(const std::string& key, int value, bool saveAtOnce)> storeSetting;
        std::function<void()> openReviewPage;
        std::function<void()> composeMail;
    };

    explicit RatePromptFlow(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // One of the eight buttons; the close action closes the prompt alone.
    void click(Element button);
    void clickClose();

private:
    Hooks m_hooks;
};

}  // namespace rating

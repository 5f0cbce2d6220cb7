#pragma once
// The image buttons' rules: which of the four state images a button shows as
// the pointer enters, leaves, presses, drags and releases, and when it sends
// its action. Three kinds share the rules and differ in the selected state.

enum class ButtonKind {
    Plain,     // main window buttons, no selected state
    Tool,      // drawing tools: stay selected while their tool is active
    Selecting  // buttons that act when selected too
};

enum class ButtonImage { Unchanged, Normal, MouseOn, Down, Disable };

class ButtonLook {
public:
    explicit ButtonLook(ButtonKind kind) : m_kind(kind) {}

    // Which images the button holds (an absent image shows nothing).
    bool hasDown = false;

    ButtonImage setEnabled(bool enabled);
    ButtonImage setSelected(bool selected);  // Tool and Selecting only
    ButtonImage enter();
    ButtonImage leave();
    ButtonImage press();
    ButtonImage drag(bool inside);
    // The image to show after a release; sendAction says whether it acts.
    ButtonImage release(bool inside, bool& sendAction);

    bool enabled() const { return m_enabled; }
    bool selected() const { return m_selected; }

private:
    ButtonKind m_kind;
    bool m_enabled = true;
    bool m_selected = false;
};

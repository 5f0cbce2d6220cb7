#pragma once
// Which of the Add, Convert and Cancel menu items are enabled, and the
// one-at-a-time rule of the window's sheets that disable them.

struct MenuItemsState {
    bool add = false;
    bool convert = false;
    bool cancel = false;
};

// A sheet open disables all three; a batch leaves only Cancel; an idle window
// offers Add, and Convert when the list holds a file.
MenuItemsState menuItemsState(bool converting, bool fileListEmpty, bool sheetOpen);

// Counts the sheets open on the window; the menu rule reads isOpen().
class SheetRule {
public:
    void begin() { ++m_open; }
    void end() {
        if (m_open > 0) --m_open;
    }
    bool isOpen() const { return m_open > 0; }

private:
    int m_open = 0;
};

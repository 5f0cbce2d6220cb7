/*
 * Tests the sheet before the batch, so an open sheet disables Cancel even while converting.
 */
#include "App/Core/MenuRule.h"

MenuItemsState menuItemsState(bool converting, bool fileListEmpty, bool sheetOpen) {
    MenuItemsState state;
    if (sheetOpen) return state;
    if (converting) {
        state.cancel = true;
        return state;
    }
    state.add = true;
    state.convert = !fileListEmpty;
    return state;
}

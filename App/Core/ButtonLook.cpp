/*
 * Each method updates the state if need be and returns the image the caller should show, Unchanged
 * meaning that the present one stays. While the button is disabled, the pointer methods change
 * nothing and release sends no action.
 */
#include "App/Core/ButtonLook.h"

// The selection outlives disabling, so a selected button comes back as Down.
ButtonImage ButtonLook::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) return ButtonImage::Disable;
    return m_selected ? ButtonImage::Down : ButtonImage::Normal;
}

ButtonImage ButtonLook::setSelected(bool selected) {
    if (m_kind == ButtonKind::Plain) return ButtonImage::Unchanged;
    m_selected = selected;
    return selected ? ButtonImage::Down : ButtonImage::Normal;
}

ButtonImage ButtonLook::enter() {
    if (!m_enabled) return ButtonImage::Unchanged;
    if (m_kind == ButtonKind::Selecting && m_selected) return ButtonImage::Unchanged;
    return ButtonImage::MouseOn;
}

ButtonImage ButtonLook::leave() {
    if (!m_enabled) return ButtonImage::Unchanged;
    if (m_kind != ButtonKind::Plain && m_selected) return ButtonImage::Unchanged;
    return ButtonImage::Normal;
}

ButtonImage ButtonLook::press() {
    if (!m_enabled) return ButtonImage::Unchanged;
    return hasDown ? ButtonImage::Down : ButtonImage::Unchanged;
}

ButtonImage ButtonLook::drag(bool inside) {
    if (!m_enabled) return ButtonImage::Unchanged;
    if (m_kind != ButtonKind::Plain && m_selected) return ButtonImage::Down;
    return inside ? ButtonImage::Down : ButtonImage::Normal;
}

ButtonImage ButtonLook::release(bool inside, bool& sendAction) {
    sendAction = false;
    if (!m_enabled) return ButtonImage::Unchanged;
    if (m_kind != ButtonKind::Plain && m_selected) {
        // A selected Selecting button acts again when released inside; a selected Tool button
        // stays down and sends nothing.
        sendAction = m_kind == ButtonKind::Selecting && inside;
        return ButtonImage::Down;
    }
    sendAction = inside;
    return inside ? ButtonImage::MouseOn : ButtonImage::Normal;
}

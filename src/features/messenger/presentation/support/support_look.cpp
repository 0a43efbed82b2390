/*
 * Gathers the theme's colours into one value and turns them into the Qt style sheet used by the
 * support page and the new ticket dialog. forDark fills the colours first, and the other methods
 * only read them. Widgets opt into a rule through their object name, their class or their
 * supportRole property, so those strings must stay the same here and where the widgets are built.
 * Painted widgets skip the sheet and read the colours directly.
 */
#include "features/messenger/presentation/support/support_look.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"

// Returns a fresh value on each call and keeps no cache, so a widget that stored colours or
// pixmaps from an earlier look must ask again when the theme changes.
SupportLook SupportLook::forDark(bool dark) {
    SupportLook look;
    look.dark = dark;
    look.accent = AppColors::messengerAccentFor(dark);
    look.strongText = AppNeutralColors::strongText(dark);
    look.mutedText = AppNeutralColors::mutedText(dark);
    look.border = AppNeutralColors::border(dark);
    look.panel = AppNeutralColors::panelCard(dark);
    look.surface = AppNeutralColors::raisedSurface(dark);
    look.error = AppNeutralColors::error(dark);
    return look;
}

// Works on a copy, so the accent itself keeps its alpha. The opacity runs from 0 to 1, and
// replaces the accent's own alpha instead of multiplying it.
QColor SupportLook::accentAt(qreal opacity) const {
    QColor color = accent;
    color.setAlphaF(float(opacity));
    return color;
}

// Writes alpha on the 0 to 255 scale that QColor::alpha returns: an accent at opacity 0.20 ends in
// 51.
QString SupportLook::rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Builds the whole sheet from nine colours. The place of each argument in the final call fixes its
// number: strong text is %1, the border line %3, the accent %7 and the error colour %9. Add a new
// colour at the end, since inserting one earlier would shift every later number in the rules.
QString SupportLook::styleSheet() const {
    const QString strong = rgba(strongText);
    const QString muted = rgba(mutedText);
    const QString line = rgba(border);
    const QString box = rgba(panel);
    const QString field = rgba(surface);
    const QString tint = rgba(accentAt(dark ? 0.20 : 0.10));
    const QString accentText = rgba(accent);
    const QString page = rgba(dark ? QColor::fromRgba(0xFF07101C) : QColor::fromRgba(0xFFF3F6FB));
    // Focus borders are paid for out of the padding so that controls don't jump: a chip goes from
    // 1 + 5 to 2 + 4 pixels vertically, and a primary button from 0 + 9 to 2 + 7. The text browser
    // keeps a transparent border for the same reason. When changing a border or padding, change
    // its focus rule too.
    return QStringLiteral(R"(
#supportCenterPage { background: %8; }
#supportCenterPage QLabel { color: %1; background: transparent; }
#supportCenterPage QLabel[supportRole="muted"] { color: %2; }
#supportCenterPage QFrame[supportRole="box"] { background: %4; border: 1px solid %3; border-radius: 18px; }
#supportCenterPage QFrame[supportRole="divider"] { background: %3; border: none; min-height: 1px; max-height: 1px; }
#supportCenterPage QFrame[supportRole="card"] { background: %5; border: 1px solid %3; border-radius: 16px; }
#supportCenterPage QScrollArea, #supportCenterPage QScrollArea > QWidget > QWidget { background: transparent; border: none; }
#supportCenterPage QListView { background: transparent; border: none; outline: none; }
#supportCenterPage QLineEdit, #supportCenterPage QPlainTextEdit, SupportNewTicketDialog QLineEdit, SupportNewTicketDialog QPlainTextEdit {
  background: %5; color: %1; border: 1px solid %3; border-radius: 12px; padding: 8px 10px; selection-background-color: %7; }
#supportCenterPage QLineEdit:focus, #supportCenterPage QPlainTextEdit:focus, SupportNewTicketDialog QLineEdit:focus, SupportNewTicketDialog QPlainTextEdit:focus { border: 1px solid %7; }
#supportCenterPage QTextBrowser { background: transparent; border: 1px solid transparent; border-radius: 6px; padding: 0; color: %1; selection-background-color: %7; }
#supportCenterPage QTextBrowser:focus { border-color: %7; }
#supportCenterPage QPushButton[supportRole="chip"] { background: %5; color: %1; border: 1px solid %3; border-radius: 13px; padding: 5px 13px; min-height: 18px; font-weight: 600; outline: none; }
#supportCenterPage QPushButton[supportRole="chip"]:checked { background: %6; color: %7; border: 1px solid %7; }
#supportCenterPage QPushButton[supportRole="chip"]:focus { border: 2px solid %7; padding: 4px 12px; }
#supportCenterPage QPushButton[supportRole="primary"], SupportNewTicketDialog QPushButton[supportRole="primary"] {
  background: %7; color: white; border: none; border-radius: 12px; padding: 9px 16px; font-weight: 700; }
#supportCenterPage QPushButton[supportRole="primary"]:disabled, SupportNewTicketDialog QPushButton[supportRole="primary"]:disabled { background: %6; color: %7; }
#supportCenterPage QPushButton[supportRole="primary"]:focus, SupportNewTicketDialog QPushButton[supportRole="primary"]:focus { border: 2px solid %1; padding: 7px 14px; }
#supportCenterPage QPushButton[supportRole="outlined"] { background: transparent; color: %7; border: 1px solid %7; border-radius: 12px; padding: 8px 14px; font-weight: 700; text-align: center; }
#supportCenterPage QPushButton[supportRole="outlined"]:disabled { color: %2; border-color: %3; }
SupportNewTicketDialog QPushButton[supportRole="text"] { background: transparent; color: %7; border: none; padding: 9px 14px; font-weight: 700; }
#supportCenterPage QToolButton { background: transparent; border: none; border-radius: 10px; padding: 4px; }
#supportCenterPage QToolButton:hover { background: %6; }
#supportCenterPage QToolButton[supportRole="send"] { background: %7; border-radius: 23px; }
#supportCenterPage QToolButton[supportRole="send"]:disabled { background: %6; }
#supportCenterPage QToolButton:focus { border: 2px solid %7; padding: 2px; }
#supportCenterPage QToolButton[supportRole="send"]:focus { border: 2px solid %1; }
#supportNewTicketDialog QLabel { color: %1; background: transparent; }
#supportNewTicketDialog QLabel[supportRole="error"] { color: %9; font-weight: 600; }
#supportCenterPage QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
#supportCenterPage QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 24px; }
#supportCenterPage QScrollBar::add-line, #supportCenterPage QScrollBar::sub-line { height: 0; width: 0; }
#supportCenterPage QScrollBar::add-page, #supportCenterPage QScrollBar::sub-page { background: transparent; }
)")
        .arg(strong, muted, line, box, field, tint, accentText, page, rgba(error));
}

// The values are matched by position, so their order must follow that of FieldDropdownStyle.
FieldDropdownStyle SupportLook::dropdownStyle() const {
    // As tall and round as the panel's search and reply fields.
    return {strongText, mutedText, surface, border, accent, dark, 40, 12, 12};
}

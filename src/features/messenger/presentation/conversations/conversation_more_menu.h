#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QColor>
#include <QList>
#include <QMenu>

class QWidgetAction;

// The open conversation's more menu: contact info, pin, archive and, under a divider,
// delete, as painted 48-pixel rows (icon, bold label in the row's colour, a small spinner
// while that request runs). Pin, archive and delete wait while any of them runs.
class ConversationMoreMenu : public QMenu {
    Q_OBJECT
public:
    enum class Entry { contactInfo, togglePin, toggleArchive, remove };
    struct Values {
        bool isDark = false;
        bool isPinned = false;
        bool isArchived = false;
        // A conversation with an id is open.
        bool canChange = false;
        bool isPinning = false;
        bool isArchiving = false;
        bool isDeleting = false;
    };
    struct Row {
        AppIconGlyph icon;
        QString label;
        QColor colour;
        bool busy = false;
        bool enabled = true;
    };

    ConversationMoreMenu(const Values& values, QWidget* parent = nullptr);

    // What each entry shows for `values`, in the menu's order.
    static Row rowFor(Entry entry, const Values& values);
    QWidget* rowWidget(Entry entry) const;

    static constexpr int rowHeight = 48;
    static constexpr int dividerHeight = 16;

Q_SIGNALS:
    void chosen(ConversationMoreMenu::Entry entry);

private:
    void addRow(Entry entry, const Values& values);
    // Once per menu, whether by the pointer, the keyboard or an assistive tool.
    void choose(Entry entry);

    bool done_ = false;

    QList<QPair<Entry, QWidgetAction*>> rows_;
};

#pragma once

#include "features/messenger/presentation/conversations/conversation_list_item.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the conversation list, updated by key: a new list moves, inserts, removes and
// repaints only the rows that differ, so a poll keeps the view's scroll position, current
// row and hover. A footer row follows the rows while more can be loaded.
class ConversationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        keyRole = Qt::UserRole + 1,
        // The localised preview and time label, as the row shows them.
        previewRole,
        timeRole,
        footerRole,
        selectedRole,
    };
    enum class Footer { none, loadingText, spinner };

    explicit ConversationListModel(QObject* parent = nullptr);

    void setItems(const QList<ConversationListItem>& items);
    void setFooter(Footer footer);
    void setSelectedKey(const QString& key);
    // Texts are looked up again in the current language.
    void retranslate();

    const QList<ConversationListItem>& items() const { return items_; }
    const ConversationListItem* itemAt(int row) const;
    int rowOfKey(const QString& key) const;
    Footer footer() const { return footer_; }
    bool isFooterRow(int row) const { return footer_ != Footer::none && row == rows_.size(); }
    // The screen-reader text of a row: name, preview, time and the unread and pinned marks.
    QString accessibleText(int row) const;

    // Rows repainted by the last setItems (changed in place or inserted). A row whose presence
    // alone changed is not one of them: it reports presenceChanged instead.
    int lastChangedRowCount() const { return lastChanged_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // Only the row's online mark changed: its dot, not the whole row, needs painting again.
    void presenceChanged(int row);

private:
    struct Row {
        ConversationListItem item;
        QString preview;
        QString time;
    };
    static Row rowFor(const ConversationListItem& item);
    static bool onlyPresenceDiffers(const ConversationListItem& before, const ConversationListItem& after);
    void emitRowChanged(int row);
    void pictureChanged(const QString& url);

    QList<ConversationListItem> items_;
    QList<Row> rows_;
    QStringList keys_;
    Footer footer_ = Footer::none;
    QString selectedKey_;
    int lastChanged_ = 0;
};

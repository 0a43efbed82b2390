#pragma once

#include "core/chat/chat_call_history_item.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListView;
class RecentCallDelegate;
class RecentCallsModel;

// The middle column of the calls section: a "Recent Calls" header and one card per call.
// The cards have no action.
class RecentCallsColumn : public QWidget {
    Q_OBJECT
public:
    explicit RecentCallsColumn(QWidget* parent = nullptr);

    void setValues(const QList<ChatCallHistoryItem>& calls, bool isDark);
    RecentCallsModel* model() const { return model_; }
    QListView* listView() const { return list_; }
    QLabel* title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void retranslate();

    bool dark_ = false;
    QLabel* icon_;
    QLabel* title_;
    QListView* list_;
    RecentCallsModel* model_;
    RecentCallDelegate* delegate_;
};

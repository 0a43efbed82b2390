#pragma once

#include <QWidget>

#include "features/messenger/presentation/calls/calls_page_props.h"

class CallHistoryDelegate;
class CallHistoryModel;
class CircularProgressIndicator;
class MessengerPanelMessage;
class QLabel;
class QListView;

// The calls section's page: the member's calls in the server's order, each with buttons to
// call that person back with audio or video. It keeps no state and asks the server nothing.
class CallsPage : public QWidget {
    Q_OBJECT
public:
    explicit CallsPage(QWidget* parent = nullptr);

    void setProps(const CallsPageProps& props);
    const CallsPageProps& props() const { return props_; }

    QListView* list() const { return list_; }
    CallHistoryModel* model() const { return model_; }
    CallHistoryDelegate* delegate() const { return delegate_; }
    MessengerPanelMessage* message() const { return message_; }
    bool isShowingSpinner() const;

    static constexpr int headerHeight = 92;
    static constexpr int bodyPadding = 24;

Q_SIGNALS:
    // With the counterparty's user id of the entry, as it stands (possibly empty).
    void audioCallRequested(const QString& userId);
    void videoCallRequested(const QString& userId);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    CallsPageProps props_;
    QLabel* title_;
    CircularProgressIndicator* spinner_;
    MessengerPanelMessage* message_;
    QListView* list_;
    CallHistoryModel* model_;
    CallHistoryDelegate* delegate_;
};

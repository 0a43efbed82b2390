#pragma once

#include "core/support/support_status_option.h"
#include "features/messenger/presentation/support/support_busy_button.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <optional>

class QAction;
class QBoxLayout;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;
class SupportCenterState;
class SupportEmptyState;
class SupportTicketDelegate;
class SupportTicketListModel;

// The left (or upper) pane: the search field, the status chips and the ticket list with
// its Load more button, or the empty state when no ticket is listed.
class SupportTicketListPane : public QFrame {
    Q_OBJECT
public:
    explicit SupportTicketListPane(QWidget* parent = nullptr);

    void showState(const SupportCenterState& state);
    void setDark(bool dark);
    void retranslate();
    // Tighter spacing, one line of preview, and the chips beside the search where they fit,
    // when the pane sits above the ticket.
    void setCompact(bool compact);
    // Only the search and the chips while an open ticket takes a short body.
    void setTicketsShown(bool shown);
    // The pane's height that shows `tiles` ticket tiles when `paneWidth` wide.
    int heightForTiles(qreal tiles, int paneWidth) const;
    bool searchBesideChips() const { return searchBesideChips_; }

    QLineEdit* searchField() const { return search_; }
    QAction* searchAction() const { return searchAction_; }
    QListView* listView() const { return list_; }
    SupportTicketListModel* model() const { return model_; }
    // None while there is nothing more to load.
    SupportBusyButton* loadMoreButton() const { return loadMore_; }
    SupportEmptyState* emptyState() const { return empty_; }
    QList<QPushButton*> statusChips() const { return chips_; }

Q_SIGNALS:
    void searchTextEdited(const QString& text);
    void searchSubmitted();
    void searchCleared();
    void statusChosen(const QString& value);
    void ticketActivated(qint64 ticketId);
    void loadMoreRequested();
    void newTicketRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrangeTopRow();
    int chipsRowWidth() const;
    bool searchBesideChipsAt(int paneWidth) const;
    void rebuildChips(const QList<SupportStatusOption>& options, const std::optional<QString>& filter);
    void updateSearchAction();
    void animateHighlight(std::optional<qint64> before);
    void showLoadMore(bool shown, bool busy);

    bool dark_ = false;
    bool compact_ = false;
    bool searchBesideChips_ = false;
    QBoxLayout* topRow_;
    QFrame* divider_;
    QLineEdit* search_;
    QAction* leadingIcon_;
    QAction* searchAction_;
    QWidget* chipBox_;
    QList<QPushButton*> chips_;
    QList<SupportStatusOption> chipOptions_;
    std::optional<QString> chipFilter_;
    QStackedWidget* stack_;
    SupportEmptyState* empty_;
    QListView* list_;
    SupportTicketListModel* model_;
    SupportTicketDelegate* delegate_;
    QPointer<SupportBusyButton> loadMore_;
    QVariantAnimation* highlight_;
    std::optional<qint64> highlightFrom_;
};

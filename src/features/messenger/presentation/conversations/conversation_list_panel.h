#pragma once

#include "features/messenger/presentation/conversations/conversation_list_panel_props.h"
#include "features/messenger/presentation/conversations/load_more_gate.h"

#include <QElapsedTimer>
#include <QWidget>

class CircularProgressIndicator;
class ConversationFilterBar;
class ConversationListDelegate;
class ConversationListModel;
class ConversationListView;
class ConversationSearchField;
class MessengerActionIcon;
class MessengerPanelMessage;
class QStackedWidget;
class QTimer;
class QVariantAnimation;
class StoryStrip;

// The middle column of the chats and contacts sections: search, the story strip (chats, tall
// windows), the filter chips and the paged list of rows. A pure view: it keeps only its scroll
// position and reports every action through a signal.
class ConversationListPanel : public QWidget {
    Q_OBJECT
public:
    explicit ConversationListPanel(QWidget* parent = nullptr);
    ~ConversationListPanel() override;

    void setProps(const ConversationListPanelProps& props);
    const ConversationListPanelProps& props() const { return props_; }

    enum class ListArea { spinner, message, rows };
    ListArea listArea() const;
    bool isStoriesSectionShown() const;
    bool isFilterBarShown() const;

    ConversationListModel* model() const { return model_; }
    ConversationListView* listView() const { return list_; }
    ConversationSearchField* searchField() const { return search_; }
    MessengerActionIcon* refreshButton() const { return refresh_; }
    StoryStrip* storyStrip() const { return stories_; }
    ConversationFilterBar* filterBar() const { return filterBar_; }
    MessengerPanelMessage* panelMessage() const { return message_; }
    const LoadMoreGate& loadMoreGate() const { return gate_; }

    static constexpr int loadMoreThreshold = 220;
    static constexpr int storiesMinHeight = 520;

Q_SIGNALS:
    void refreshRequested();
    void searchSubmitted(const QString& text);
    // Every edit of the field, so the workspace's copy of the text stays current; nothing is
    // searched until the field is submitted.
    void searchTextChanged(const QString& text);
    void filterSelected(int index);
    void itemSelected(const ConversationListItem& item);
    void addStoryRequested();
    void storyOpened(const StoryGroup& group);
    void viewAllStoriesRequested();
    void loadMoreRequested();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void nameList();
    void applyLook();
    void retranslate();
    void updateSections();
    void updateListArea();
    void scheduleEnsureMoreLoaded();
    void triggerLoadMore(LoadMoreGate::Trigger trigger);
    void armRetry();
    qint64 now() const { return clock_.elapsed(); }

    ConversationListPanelProps props_;
    bool propsApplied_ = false;
    ConversationSearchField* search_;
    MessengerActionIcon* refresh_;
    StoryStrip* stories_;
    ConversationFilterBar* filterBar_;
    QWidget* filterGap_;
    QWidget* filterTop_;
    QWidget* filterBottom_;
    QStackedWidget* area_;
    CircularProgressIndicator* spinner_;
    MessengerPanelMessage* message_;
    ConversationListView* list_;
    ConversationListModel* model_;
    ConversationListDelegate* delegate_;
    QVariantAnimation* highlight_;
    QVariantAnimation* footerSpinner_;
    QTimer* retry_;
    LoadMoreGate gate_;
    QElapsedTimer clock_;
    bool ensureScheduled_ = false;
};

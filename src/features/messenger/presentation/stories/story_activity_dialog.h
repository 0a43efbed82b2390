#pragma once

#include "core/chat/chat_reaction_type.h"
#include "core/stories/story_activity_page.h"
#include "core/stories/story_item.h"
#include "features/messenger/presentation/shared/barrier_dialog.h"

#include <QCoroTask>

#include <functional>

class QAbstractButton;
class QStackedWidget;
class StoryActivityList;

// Who viewed one of the member's story items and who reacted, in two tabs. Both lists are
// asked for once, when it opens; switching tabs asks for nothing, and answers that come after
// it closed are dropped.
class StoryActivityDialog : public BarrierDialog {
    Q_OBJECT
public:
    struct Values {
        bool isDark = false;
        StoryItem item;
        QList<ChatReactionType> reactionTypes;
        std::function<QCoro::Task<StoryViewersPage>()> onLoadViewers;
        std::function<QCoro::Task<StoryReactionsPage>()> onLoadReactions;
    };

    explicit StoryActivityDialog(Values values, QWidget* parent = nullptr);

    int currentTab() const;
    void selectTab(int index);
    QAbstractButton* tabButton(int index) const;
    StoryActivityList* viewersList() const { return viewers_; }
    StoryActivityList* reactionsList() const { return reactions_; }
    QAbstractButton* closeButton() const { return close_; }

    static constexpr int barrierAlpha = 117;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> loadViewers();
    QCoro::Task<void> loadReactions();
    void styleTabs();

    Values values_;
    QList<QAbstractButton*> tabs_;
    QStackedWidget* pages_;
    StoryActivityList* viewers_;
    StoryActivityList* reactions_;
    QAbstractButton* close_;
};

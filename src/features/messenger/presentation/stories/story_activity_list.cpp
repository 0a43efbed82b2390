/*
 * Shows one of three widgets stacked in a single layout: a spinner, a text message or a scrollable
 * column of user tiles. The show methods switch between them by hiding two and showing the third,
 * and record the state in phase_. The column ends in a stretch item that is not a row; inserting,
 * clearing and reading rows all work around it, with rows_ counting the tiles before it. An empty
 * list of entries takes the same path as a failure, with the empty text as its message.
 */
#include "features/messenger/presentation/stories/story_activity_list.h"

#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "features/messenger/presentation/shared/reaction_icon.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The reaction on the avatar's lower right, in a white circle.
class Badge : public QWidget {
public:
    Badge(std::optional<ChatReactionType> type, QString key, QWidget* parent)
        : QWidget(parent), type_(std::move(type)), key_(std::move(key)) {
        setFixedSize(22, 22);
        // Mouse events pass through to the widgets beneath, so the badge doesn't block part of the
        // tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::white);
        // A 1 pixel pen is centred on its path, so half a pixel of inset keeps the whole stroke
        // inside the 22 pixel widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // The 18 pixel icon leaves a white ring 2 pixels wide around it.
        ReactionIcon::paint(painter, QRectF(2, 2, 18, 18), type_, key_);
    }

private:
    std::optional<ChatReactionType> type_;
    QString key_;
};

// One row: avatar with an optional badge, the name taking the spare width, and the time if there
// is one.
class UserTile : public QWidget {
public:
    UserTile(const StoryActivityList::Entry& entry, bool isDark, QWidget* parent) : QWidget(parent), dark_(isDark) {
        setObjectName(QStringLiteral("storyActivityUserTile"));
        const QString name = entry.user.displayName();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 14, 10);
        row->setSpacing(12);
        auto* holder = new QWidget(this);
        // A child is clipped to its parent, so the holder is 42 by 41 for an avatar of 38. The
        // extra space lets the badge stick out past the avatar, and it is there without a badge
        // too, so names line up in both tabs.
        holder->setFixedSize(38 + 4, 38 + 3);
        auto* avatar = new MessengerAvatar({name, 38, messengerAccentFromSeed(name), false, false, entry.user.photo()},
                                           isDark, holder);
        avatar->move(0, 0);
        if (entry.hasBadge) {
            auto* badge = new Badge(entry.badgeType, entry.badgeKey, holder);
            // This gives (20, 19): the 22 pixel badge ends at 42 and 41, flush with the holder's
            // lower right corner.
            badge->move(38 + 4 - 22, 38 + 3 - 22);
        }
        row->addWidget(holder);
        name_ = new ElidedLabel(this);
        // The label may shorten what it draws; the full name stays readable through name().
        name_->setFullText(name);
        name_->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14px; color: %1;")
                                 .arg(AppNeutralColors::strongText(isDark).name()));
        row->addWidget(name_, 1);
        // The server words the time in English; it shows in the member's language.
        const QString when = ConversationListTexts::localizedRelativeTimeLabel(entry.timeAgo.trimmed());
        // A blank time adds no label, and the accessible name below then leaves out the comma as
        // well.
        if (!when.isEmpty()) {
            auto* time = new QLabel(this);
            // Plain text keeps any markup in the server's wording from being interpreted.
            time->setTextFormat(Qt::PlainText);
            time->setText(when);
            time->setStyleSheet(
                QStringLiteral("font-size: 12px; color: %1;").arg(AppNeutralColors::mutedText(isDark).name()));
            row->addWidget(time);
        }
        setAccessibleName(when.isEmpty() ? name : name + QStringLiteral(", ") + when);
    }
    QString name() const { return name_->fullText(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark_ ? QColor(0xFF111B2Bu) : QColor(0xFFF5F7FCu));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }

private:
    bool dark_;
    ElidedLabel* name_;
};

}  // namespace

// content_ is declared before rowsLayout_, so it exists when the layout is installed on it. It has
// no parent until setWidget hands it to the scroll area, which then owns it.
StoryActivityList::StoryActivityList(QString emptyText, bool isDark, QWidget* parent)
    : QWidget(parent),
      emptyText_(std::move(emptyText)),
      dark_(isDark),
      spinner_(new CircularProgressIndicator(this)),
      message_(new QLabel(this)),
      scroll_(new TransparentScrollArea(Qt::Vertical, this)),
      content_(new QWidget),
      rowsLayout_(new QVBoxLayout(content_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spinner_, 1, Qt::AlignCenter);
    message_->setAlignment(Qt::AlignCenter);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setContentsMargins(24, 24, 24, 24);
    message_->setStyleSheet(
        QStringLiteral("font-size: 14px; color: %1;").arg(AppNeutralColors::mutedText(isDark).name()));
    layout->addWidget(message_, 1);
    rowsLayout_->setContentsMargins(14, 14, 14, 14);
    rowsLayout_->setSpacing(8);
    // The stretch takes the spare height, so a few rows stay at the top instead of spreading out.
    // It must remain the last item.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(content_);
    // The content follows the viewport's width; names can then take up or give way to the space
    // available.
    scroll_->setWidgetResizable(true);
    scroll_->setAccessibleName(AppTranslations::text(QStringLiteral("story_activity_title")));
    layout->addWidget(scroll_, 1);
    showLoading();
}

// Rows from an earlier answer are hidden, not removed; the next showEntries clears them.
void StoryActivityList::showLoading() {
    phase_ = Phase::loading;
    spinner_->show();
    message_->hide();
    scroll_->hide();
}

// Also serves the empty list, so Phase::message alone doesn't tell a failure from an empty answer.
void StoryActivityList::showFailure(const QString& message) {
    phase_ = Phase::message;
    message_->setText(message);
    spinner_->hide();
    scroll_->hide();
    message_->show();
}

// Takes items from the front until just the stretch is left: with three rows the count goes from 4
// to 1. A layout item doesn't own its widget, so both are deleted.
void StoryActivityList::clearRows() {
    while (rowsLayout_->count() > 1) {
        QLayoutItem* item = rowsLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    rows_ = 0;
}

// Old rows go first, so a second call replaces the list rather than adding to it, and an empty
// answer leaves a row count of 0.
void StoryActivityList::showEntries(const QList<Entry>& entries) {
    clearRows();
    if (entries.isEmpty()) {
        showFailure(emptyText_);
        return;
    }
    phase_ = Phase::entries;
    for (const Entry& entry : entries) {
        // Inserting at rows_ puts each tile after the earlier ones and before the stretch: the
        // first at 0, the second at 1, with the stretch pushed to 2.
        rowsLayout_->insertWidget(rows_, new UserTile(entry, dark_, content_));
        ++rows_;
    }
    spinner_->hide();
    message_->hide();
    scroll_->show();
}

// Text left in the label from an earlier message is not reported once another phase is showing.
QString StoryActivityList::messageText() const { return phase_ == Phase::message ? message_->text() : QString(); }

QStringList StoryActivityList::rowNames() const {
    QStringList names;
    // Stopping at rows_ leaves out the stretch, whose item has no widget to ask for a name.
    for (int i = 0; i < rows_; ++i) {
        if (auto* tile = dynamic_cast<UserTile*>(rowsLayout_->itemAt(i)->widget())) names << tile->name();
    }
    return names;
}

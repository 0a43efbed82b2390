/*
 * Builds the dialog's header, its two tabs and a stacked widget with one list per tab, then starts
 * a request for each list. Tab clicks go through selectTab, which keeps the visible page and the
 * checked tab in step by a shared index: 0 for viewers, 1 for reactions. Each load is a coroutine
 * that turns its page into list entries and hands them to its own list, or hands over the failure
 * text, so one request can fail while the other shows its rows. After each wait a guarded pointer
 * is checked before the dialog is touched, because the answer may arrive once it is gone.
 */
#include "features/messenger/presentation/stories/story_activity_dialog.h"

#include "translations/app_translations.h"

#include "core/app_exception.h"
#include "core/theme/accessible_role.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/stories/story_activity_list.h"
#include "features/messenger/presentation/shared/reaction_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A tab: its label, and an underline in the accent colour while selected.
class TabButton : public QAbstractButton {
public:
    TabButton(const QString& label, bool isDark, QWidget* parent) : QAbstractButton(parent), dark_(isDark) {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
        // The button paints itself, so assistive tools learn that it is a tab from this role and
        // the accessible name.
        AccessibleRole::setChoice(this, AccessibleRole::Choice::tab);
    }
    // The text width plus 24 leaves 12 pixels on each side; the height matches the fixed 40.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 40}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppColors::messengerAccentFor(dark_);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(isChecked() ? accent : AppNeutralColors::mutedText(dark_));
        // The text is centred in the area above the bottom 3 pixels, which the underline takes, so
        // it doesn't shift when the tab is selected.
        painter.drawText(rect().adjusted(0, 0, 0, -3), Qt::AlignCenter, text());
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            // Inset by 8 pixels on each side: a tab 100 wide and 40 high gets a bar 84 wide,
            // starting at x 8 and y 37.
            painter.drawRoundedRect(QRectF(8, height() - 3, width() - 16, 3), 1.5, 1.5);
        }
    }

private:
    bool dark_;
};

}  // namespace

// The base class reads values.isDark before values is moved from, since bases are initialized
// first. The lists read values_ instead, which is declared ahead of them and so is already filled.
// They start without a parent and get one when they are added to pages_.
StoryActivityDialog::StoryActivityDialog(Values values, QWidget* parent)
    : BarrierDialog(barrierAlpha, 24, values.isDark, parent),
      values_(std::move(values)),
      pages_(new QStackedWidget(this)),
      viewers_(new StoryActivityList(AppTranslations::text(QStringLiteral("no_viewers_yet")), values_.isDark)),
      reactions_(new StoryActivityList(AppTranslations::text(QStringLiteral("no_reactions_yet")), values_.isDark)) {
    setObjectName(QStringLiteral("storyActivityDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("story_activity_title")));
    setAccessibleName(windowTitle());
    const bool dark = values_.isDark;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;")
                             .arg(AppNeutralColors::strongText(dark).name()));
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeStoryActivity"));
    close->setIcon(AppIcon::icon(AppIconGlyph::close, 18, AppNeutralColors::strongText(dark)));
    close->setIconSize(QSize(18, 18));
    close->setAutoRaise(true);
    close->setToolTip(AppTranslations::text(QStringLiteral("close")));
    close->setAccessibleName(AppTranslations::text(QStringLiteral("close")));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    close_ = close;
    header->addWidget(close);
    layout->addLayout(header);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(4);
    const auto tab = [](const char* key, qint64 count) {
        return AppTranslations::text(QString::fromLatin1(key), {{QStringLiteral("count"), QString::number(count)}});
    };
    // The counts come from the story item, not from the loaded pages, so the tabs show them at
    // once and keep them if a request fails.
    tabs_ = {new TabButton(tab("story_viewers_tab", values_.item.viewsCount()), dark, this),
             new TabButton(tab("story_reactions_tab", values_.item.reactionsCount()), dark, this)};
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs->addWidget(tabs_[i]);
        // A click toggles a checkable button before this runs. Pressing the selected tab again
        // would leave it unchecked if selectTab didn't check it once more.
        connect(tabs_[i], &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
    }
    tabs->addStretch(1);
    layout->addLayout(tabs);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(AppNeutralColors::border(dark).name()));
    layout->addWidget(rule);

    // Pages must be added in the order of tabs_, because selectTab uses one index for both.
    pages_->addWidget(viewers_);
    pages_->addWidget(reactions_);
    layout->addWidget(pages_, 1);
    selectTab(0);
    // Both at once, before any tab is chosen; never again while open.
    loadViewers();
    // The returned tasks are dropped on purpose: a QCoro task starts when called and runs on
    // without its handle. Failures are therefore handled inside the coroutines, as nobody awaits
    // them here.
    loadReactions();
}

int StoryActivityDialog::currentTab() const { return pages_->currentIndex(); }

// Checks exactly the tab at the index and unchecks the other; the buttons are in no exclusive
// group, so this loop is what keeps a single one selected.
void StoryActivityDialog::selectTab(int index) {
    pages_->setCurrentIndex(index);
    for (int i = 0; i < tabs_.size(); ++i) tabs_[i]->setChecked(i == index);
}

// An index out of range gives null rather than a failed assertion.
QAbstractButton* StoryActivityDialog::tabButton(int index) const { return tabs_.value(index); }

// Without a handler the list goes straight to its empty text instead of leaving the spinner
// running.
QCoro::Task<void> StoryActivityDialog::loadViewers() {
    if (!values_.onLoadViewers) {
        viewers_->showEntries({});
        co_return;
    }
    const QPointer<StoryActivityDialog> self(this);
    // The local copy keeps the callable and its captures alive through the wait, even if the
    // dialog and its values_ are destroyed meanwhile.
    const auto load = values_.onLoadViewers;
    try {
        const StoryViewersPage page = co_await load();
        if (!self) co_return;
        QList<StoryActivityList::Entry> entries;
        for (const StoryViewEntry& entry : page.items())
            entries.append({entry.user(), entry.timeAgo(), false, std::nullopt, QString()});
        viewers_->showEntries(entries);
    } catch (...) {
        // The list is a child of the dialog, so a failure that arrives after the dialog is gone
        // must be dropped without touching viewers_.
        if (self) viewers_->showFailure(failureText(std::current_exception()));
    }
}

// Works as loadViewers does, but each entry also carries a badge.
QCoro::Task<void> StoryActivityDialog::loadReactions() {
    if (!values_.onLoadReactions) {
        reactions_->showEntries({});
        co_return;
    }
    const QPointer<StoryActivityDialog> self(this);
    const auto load = values_.onLoadReactions;
    try {
        const StoryReactionsPage page = co_await load();
        if (!self) co_return;
        QList<StoryActivityList::Entry> entries;
        for (const StoryReactionEntry& entry : page.items()) {
            // The lookup result may be empty, so the reaction's key goes along with it and the
            // badge has both to paint from.
            entries.append({entry.user(), entry.timeAgo(), true,
                            ReactionIcon::find(values_.reactionTypes, entry.reaction()), entry.reaction()});
        }
        reactions_->showEntries(entries);
    } catch (...) {
        if (self) reactions_->showFailure(failureText(std::current_exception()));
    }
}

void StoryActivityDialog::showEvent(QShowEvent* event) {
    // The position is worked out on each show, before the base class handles the event.
    placeOverWindow(QSize(34, 80), QSize(460, 560));
    BarrierDialog::showEvent(event);
}

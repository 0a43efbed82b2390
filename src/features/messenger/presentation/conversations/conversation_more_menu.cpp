/*
 * Builds a pop-up of actions on one conversation from a snapshot of its state, and reports the
 * member's choice through a single signal. rowFor decides each entry's label, icon, colour and
 * availability, and addRow wraps the result in a RowWidget inside a QWidgetAction. A choice can
 * arrive from the widget's own mouse and key handlers or from the action's trigger; both paths
 * meet in choose, where done_ lets just the first through. The rows are not updated afterwards, so
 * a changed state needs a new menu.
 */
#include "features/messenger/presentation/conversations/conversation_more_menu.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include <functional>

namespace {

QString translated(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// One entry: its own widget so it can carry a running spinner; a release on it chooses it.
class RowWidget : public QWidget {
public:
    RowWidget(const ConversationMoreMenu::Row& row, bool dark, QWidget* parent)
        : QWidget(parent), row_(row), dark_(dark) {
        setFixedHeight(ConversationMoreMenu::rowHeight);
        setMinimumWidth(220);
        setAttribute(Qt::WA_Hover);
        // Qt delivers no mouse or key input to a disabled widget, so a disabled row cannot reach
        // onChosen.
        setEnabled(row.enabled);
        setAccessibleName(row.label);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 0, 14, 0);
        layout->setSpacing(10);
        // The icon and its gap, painted below; a layout item so a mirrored row mirrors it too
        // (a box layout adds no spacing next to a spacer).
        layout->addSpacing(18 + 10);
        label_ = new QLabel(row.label, this);
        QFont bold = label_->font();
        bold.setBold(true);
        label_->setFont(bold);
        QColor colour = row.colour;
        // The same 0.45 is applied to the icon in paintEvent; change both together or text and
        // icon will fade differently.
        if (!row.enabled) colour.setAlphaF(0.45);
        // HexArgb keeps the alpha; the default colour name would drop it and show a disabled label
        // at full strength.
        label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
        layout->addWidget(label_);
        if (row.busy) {
            auto* spinner = new CircularProgressIndicator(this, 14, 2);
            spinner->setObjectName(QStringLiteral("rowSpinner"));
            spinner->setColor(row.colour);
            layout->addWidget(spinner);
        }
        // The stretch takes the spare width, which keeps the spinner right beside the label.
        layout->addStretch(1);
    }

    std::function<void()> onChosen;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // WA_Hover, set in the constructor, triggers the repaint when the pointer enters or
        // leaves.
        if (isEnabled() && underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppNeutralColors::raisedSurface(dark_));
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 10, 10);
        }
        QColor colour = row_.colour;
        if (!isEnabled()) colour.setAlphaF(0.45);
        // Layouts mirror themselves but painting does not, so the icon's place is worked out by
        // hand. In a row 220 wide it starts at 14, or at 220 - 14 - 18 = 188 when mirrored, inside
        // the space reserved by the constructor.
        const qreal x = layoutDirection() == Qt::RightToLeft ? width() - 14 - 18 : 14;
        AppIcon::paint(painter, QRectF(x, (height() - 18) / 2.0, 18, 18), row_.icon, colour);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The position is checked because a widget keeps receiving the mouse while a button is
        // held: pressing here and releasing outside the row chooses nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onChosen) onChosen();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onChosen)
            onChosen();
        else
            QWidget::keyPressEvent(event);
    }

private:
    ConversationMoreMenu::Row row_;
    bool dark_;
    QLabel* label_;
};

}  // namespace

ConversationMoreMenu::ConversationMoreMenu(const Values& values, QWidget* parent) : QMenu(parent) {
    // A reader meeting the pop-up hears whose it is.
    setAccessibleName(AppTranslations::text(QStringLiteral("more_actions")));
    setTitle(accessibleName());
    setObjectName(QStringLiteral("conversationMoreMenu"));
    const bool dark = values.isDark;
    // %2 is used twice, so the border and the separator share one colour.
    setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 16px; padding: 6px 0; }"
                                 " QMenu::separator { height: 1px; background: %2; margin: 7px 12px 8px 12px; }")
                      .arg((dark ? QColor(0xFF0B1422) : QColor(Qt::white)).name(),
                           (dark ? QColor(0xFF223047) : QColor(0xFFD7DFEC)).name()));
    // The order of these calls is the order on screen, with the separator setting removal apart.
    addRow(Entry::contactInfo, values);
    addRow(Entry::togglePin, values);
    addRow(Entry::toggleArchive, values);
    addSeparator();
    addRow(Entry::remove, values);
}

ConversationMoreMenu::Row ConversationMoreMenu::rowFor(Entry entry, const Values& v) {
    // One running change blocks all three changing entries. With isPinning set, the pin row is
    // disabled and shows its spinner, while archive and delete are disabled without one; contact
    // info stays available.
    const bool canChange = v.canChange && !v.isPinning && !v.isArchiving && !v.isDeleting;
    const QColor primary = AppColors::messengerAccentFor(v.isDark);
    switch (entry) {
    case Entry::contactInfo:
        return {AppIconGlyph::info, translated("contact_info"), AppNeutralColors::mutedText(v.isDark), false, true};
    case Entry::togglePin:
        // The label names what a click will do, so a pinned conversation offers to unpin.
        return {AppIconGlyph::pin, translated(v.isPinned ? "unpin_conversation" : "pin_conversation"), primary,
                v.isPinning, canChange};
    case Entry::toggleArchive:
        return {AppIconGlyph::archive,
                translated(v.isArchived ? "unarchive_conversation" : "archive_conversation"), primary,
                v.isArchiving, canChange};
    case Entry::remove:
        return {AppIconGlyph::trash, translated("delete"), AppNeutralColors::error(v.isDark), v.isDeleting, canChange};
    }
    // Reached only by a value outside the enumerators handled above.
    return {};
}

QWidget* ConversationMoreMenu::rowWidget(Entry entry) const {
    for (const auto& [e, action] : rows_)
        if (e == entry) return action->defaultWidget();
    return nullptr;
}

void ConversationMoreMenu::choose(Entry entry) {
    if (done_) return;
    // Set before close and the signal, so a second call for the same click, or one made while
    // closing, returns at once. Closing first means receivers run after the menu has been told to
    // go away.
    done_ = true;
    close();
    Q_EMIT chosen(entry);
}

void ConversationMoreMenu::addRow(Entry entry, const Values& values) {
    const Row row = rowFor(entry, values);
    auto* action = new QWidgetAction(this);
    auto* widget = new RowWidget(row, values.isDark, this);
    widget->onChosen = [this, entry] { choose(entry); };
    // The action takes ownership of the widget, and rows_ keeps the action so that rowWidget can
    // find it again.
    action->setDefaultWidget(widget);
    action->setEnabled(row.enabled);
    action->setText(row.label);
    // Covers activation that comes through the menu rather than through the row's own handlers.
    connect(action, &QAction::triggered, this, [this, entry] { choose(entry); });
    addAction(action);
    rows_.append({entry, action});
}

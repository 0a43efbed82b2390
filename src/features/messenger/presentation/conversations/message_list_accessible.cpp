/*
 * Exposes the message list to assistive technology as a list whose children are row objects made
 * on demand. Three numberings meet here: model rows, which may begin with an extra top row;
 * message positions, which leave that row out; and child indexes, which count within the exposed
 * window. Methods go from child to position through accessibleRows(), then add or subtract the top
 * row to reach the model. rows_ holds the registered id of each row object by message id, so
 * repeated queries return the same object until windowMoved() settles the set.
 */
#include "features/messenger/presentation/conversations/message_list_accessible.h"

#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/shared/accessible_row_window.h"
#include "translations/app_translations.h"

#include <QLocale>

#include <QPointer>

namespace {

// One message row; it finds its row again by message id, so list changes never leave it stale.
// Its action opens the message's menu, as a right click does.
class MessageRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The view is held through a QPointer because a row object may outlive it; the methods that
    // use the view test it first.
    MessageRowAccessible(MessageListView* view, QAccessibleInterface* list, QString messageId)
        : view_(view), list_(list), messageId_(std::move(messageId)) {}

    // A row whose message has left the model becomes invalid by itself, since the lookup then
    // gives -1.
    bool isValid() const override { return view_ && row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return list_; }
    const QString& messageId() const { return messageId_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!view_ || t != QAccessible::Name) return {};
        return view_->accessibleTextOfRow(row());
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The null rectangle of a row without a place is passed on as it is, and state() reads it as
    // offscreen.
    QRect rect() const override {
        if (!view_) return {};
        const QRect local = view_->rowRect(row());
        return local.isNull() ? QRect() : QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // Qt finds the actions through this cast; without it the row would be announced but offer
    // nothing to do.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // The menu is offered for every valid row, the other two only when the message has something
    // to open or play. The names depend on the present state, so they are built on each call.
    QStringList actionNames() const override {
        if (!isValid()) return {};
        QStringList names{showMenuAction()};
        if (!pictureUrl().isEmpty()) names << openPictureAction();
        if (hasVoiceNote()) names << playVoiceNoteAction();
        return names;
    }
    QString localizedActionName(const QString& name) const override {
        if (name == showMenuAction()) return AppTranslations::text(QStringLiteral("message_actions"));
        if (isOpenPicture(name)) return openPictureAction();
        if (isPlayVoiceNote(name)) return playVoiceNoteAction();
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // Everything is looked up again when the action runs, because the message may have changed or
    // gone since the reader listed its actions. An unknown name does nothing.
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (isPlayVoiceNote(name)) {
            // As the play button: plays, or pauses a playing note.
            if (hasVoiceNote()) view_->toggleVoiceNote(messageId_);
            return;
        }
        if (isOpenPicture(name)) {
            // As a click on the picture: the viewer opens.
            if (const QString url = pictureUrl(); !url.isEmpty()) Q_EMIT view_->imageActivated(url);
            return;
        }
        if (name != showMenuAction()) return;
        const ChatMessage* message = view_->model()->messageAt(row());
        if (!message) return;
        // The keyboard moves to this message before the menu is requested.
        view_->takeKeyboardAt(messageId_);
        // Anchored at the middle of the row, or of the list when the row is scrolled away.
        const QRect row = rect();
        const QPoint at = row.isNull() ? view_->viewport()->mapToGlobal(view_->viewport()->rect().center()) : row.center();
        // The menu gets a 4 by 4 rectangle around the point: for a middle at (300, 200) it starts
        // at (298, 198).
        Q_EMIT view_->messageMenuRequested(*message, QRect(at - QPoint(2, 2), QSize(4, 4)));
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = true;
        s.focused = view_ && view_->hasFocus() && view_->currentMessageId() == messageId_;
        if (rect().isNull()) s.offscreen = true;
        return s;
    }

private:
    int row() const { return view_ ? view_->model()->rowOfMessage(messageId_) : -1; }
    // Named in the member's language, as a reader lists them; the English names still act.
    static QString openPictureAction() { return AppTranslations::text(QStringLiteral("open_photo")); }
    QString playVoiceNoteAction() const {
        return AppTranslations::text(view_ && view_->isVoiceNotePlaying(messageId_) ? QStringLiteral("pause_voice_note")
                                                                                    : QStringLiteral("play_voice_note"));
    }
    static bool isOpenPicture(const QString& name) {
        return name == openPictureAction() || name == QLatin1String("Open photo");
    }
    // The first test matches the current label, which reads as pause while the note plays. The
    // play label is accepted as well, so a reader that listed the actions before playback began
    // can still act.
    bool isPlayVoiceNote(const QString& name) const {
        return name == playVoiceNoteAction() || name == QLatin1String("Play voice note")
            || name == AppTranslations::text(QStringLiteral("play_voice_note"));
    }
    bool hasVoiceNote() const {
        const ChatMessage* message = view_ ? view_->model()->messageAt(row()) : nullptr;
        return message && message->hasVoiceNote();
    }
    // Trimming makes an address of blanks count as no picture, so the action is neither listed nor
    // carried out.
    QString pictureUrl() const {
        const ChatMessage* message = view_ ? view_->model()->messageAt(row()) : nullptr;
        return message ? message->image().value_or(QString()).trimmed() : QString();
    }

    QPointer<MessageListView> view_;
    QAccessibleInterface* list_;
    QString messageId_;
};

// Qt offers the factory a class name along with the object. Returning null for other names leaves
// them to Qt's remaining factories.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (key == QLatin1String("MessageListView") && object && object->isWidgetType())
        return new MessageListAccessible(static_cast<MessageListView*>(object));
    return nullptr;
}

}  // namespace

MessageListAccessible::MessageListAccessible(MessageListView* view) : QAccessibleWidget(view, QAccessible::List) {}

// Registered interfaces belong to Qt's accessibility cache, so they are deleted through it by id,
// not with delete.
MessageListAccessible::~MessageListAccessible() {
    for (QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
}

void MessageListAccessible::install() {
    // A function's static is initialised once, so repeated calls to install() do not stack up
    // factories.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

MessageListView* MessageListAccessible::view() const { return static_cast<MessageListView*>(widget()); }

int MessageListAccessible::childCount() const { return view()->accessibleRows().count(); }

QString MessageListAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Description) return QAccessibleWidget::text(t);
    // The total a reader cannot count from the exposed rows.
    const int total = view()->model()->messages().size();
    if (total == 0) return {};
    // The number is written in the digits and grouping of the app's locale, or in English form
    // when none is set.
    const std::optional<AppLocale> locale = AppTranslations::currentLocale();
    return AppTranslations::countedText(
        CountedTexts::messages, total,
        {{QStringLiteral("count"), (locale ? locale->toQLocale() : QLocale(QLocale::English)).toString(total)}});
}

// Returns the row object for a model row, making and registering it on first use. A remembered id
// that Qt no longer knows is replaced by a new object. `created` is written only when an object is
// made, so the caller must set it to false beforehand.
QAccessibleInterface* MessageListAccessible::rowInterface(int row, bool* created) const {
    const ChatMessage* message = view()->model()->messageAt(row);
    if (!message) return nullptr;
    if (const auto found = rows_.constFind(message->id()); found != rows_.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
    auto* made = new MessageRowAccessible(view(), const_cast<MessageListAccessible*>(this), message->id());
    rows_.insert(message->id(), QAccessible::registerAccessibleInterface(made));
    if (created) *created = true;
    return made;
}

// With a top row present, message position 7 is model row 8; without one it is row 7.
QAccessibleInterface* MessageListAccessible::child(int index) const {
    const int row = view()->accessibleRows().rowOf(index);
    return row < 0 ? nullptr : rowInterface(row + (view()->model()->hasTopRow() ? 1 : 0));
}

int MessageListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // By the row's own message id: a binary search, never a walk over the rows.
    const auto* row = dynamic_cast<const MessageRowAccessible*>(child);
    if (!row) return -1;
    const auto found = rows_.constFind(row->messageId());
    // The object must be the very one registered here: a row of another list may carry the same
    // message id.
    if (found == rows_.constEnd() || QAccessible::accessibleInterface(*found) != child) return -1;
    const int at = view()->model()->rowOfMessage(row->messageId());
    return at < 0 ? -1 : view()->accessibleRows().childOf(at - (view()->model()->hasTopRow() ? 1 : 0));
}

// The window counts message positions while the model counts rows, so one callback takes the top
// row off and the other puts it back. A message no longer in the model is reported as -1.
void MessageListAccessible::windowMoved() {
    const MessageListModel* model = view()->model();
    const int top = model->hasTopRow() ? 1 : 0;
    view()->accessibleRows().settle(
        rows_,
        [&](const QString& id) {
            const int row = model->rowOfMessage(id);
            return row < 0 ? -1 : row - top;
        },
        [&](int row, bool* created) { return rowInterface(row + top, created); });
}

void MessageListAccessible::rowsRenamed(const QStringList& messageIds) {
    for (const QString& id : messageIds) {
        const auto found = rows_.constFind(id);
        QAccessibleInterface* row = found == rows_.constEnd() ? nullptr : QAccessible::accessibleInterface(*found);
        // A message without a live row object is skipped: no such object exists whose name a
        // reader could have kept.
        if (!row) continue;
        QAccessibleEvent renamed(row, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

// Gives null unless the list has the keyboard and its current message lies in the exposed window.
QAccessibleInterface* MessageListAccessible::focusChild() const {
    if (!view()->hasFocus()) return nullptr;
    const int row = view()->model()->rowOfMessage(view()->currentMessageId());
    const int child = row < 0 ? -1 : view()->accessibleRows().childOf(row - (view()->model()->hasTopRow() ? 1 : 0));
    return child < 0 ? nullptr : this->child(child);
}

QAccessibleInterface* MessageListAccessible::childAt(int x, int y) const {
    // The point comes in screen coordinates. Only its height matters for finding the row, so a
    // point beside a bubble still hits that message.
    const int row = view()->rowAt(view()->viewport()->mapFromGlobal(QPoint(x, y)).y());
    const int child = row < 0 ? -1 : view()->accessibleRows().childOf(row - (view()->model()->hasTopRow() ? 1 : 0));
    return child < 0 ? nullptr : this->child(child);
}

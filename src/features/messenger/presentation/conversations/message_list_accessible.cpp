#include "features/messenger/presentation/conversations/message_list_accessible.h"

#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "translations/app_translations.h"

#include <QPointer>

namespace {

// One message row; it finds its row again by message id, so list changes never leave it stale.
// Its action opens the message's menu, as a right click does.
class MessageRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MessageRowAccessible(MessageListView* view, QAccessibleInterface* list, QString messageId)
        : view_(view), list_(list), messageId_(std::move(messageId)) {}

    bool isValid() const override { return view_ && row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return list_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!view_ || t != QAccessible::Name) return {};
        return view_->accessibleTextOfRow(row());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!view_) return {};
        const QRect local = view_->rowRect(row());
        return local.isNull() ? QRect() : QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid()) return {};
        QStringList names{showMenuAction()};
        if (!pictureUrl().isEmpty()) names << openPictureAction();
        if (hasVoiceNote()) names << playVoiceNoteAction();
        return names;
    }
    QString localizedActionName(const QString& name) const override {
        if (name == openPictureAction()) return AppTranslations::text(QStringLiteral("open_photo"));
        if (name == playVoiceNoteAction())
            return AppTranslations::text(view_ && view_->isVoiceNotePlaying(messageId_) ? QStringLiteral("pause_voice_note")
                                                                                         : QStringLiteral("play_voice_note"));
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (name == playVoiceNoteAction()) {
            // As the play button: plays, or pauses a playing note.
            if (hasVoiceNote()) view_->toggleVoiceNote(messageId_);
            return;
        }
        if (name == openPictureAction()) {
            // As a click on the picture: the viewer opens.
            if (const QString url = pictureUrl(); !url.isEmpty()) Q_EMIT view_->imageActivated(url);
            return;
        }
        if (name != showMenuAction()) return;
        const ChatMessage* message = view_->model()->messageAt(row());
        if (!message) return;
        // Anchored at the middle of the row, or of the list when the row is scrolled away.
        const QRect row = rect();
        const QPoint at = row.isNull() ? view_->viewport()->mapToGlobal(view_->viewport()->rect().center()) : row.center();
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
    static QString openPictureAction() { return QStringLiteral("Open photo"); }
    static QString playVoiceNoteAction() { return QStringLiteral("Play voice note"); }
    bool hasVoiceNote() const {
        const ChatMessage* message = view_ ? view_->model()->messageAt(row()) : nullptr;
        return message && message->hasVoiceNote();
    }
    QString pictureUrl() const {
        const ChatMessage* message = view_ ? view_->model()->messageAt(row()) : nullptr;
        return message ? message->image().value_or(QString()).trimmed() : QString();
    }

    QPointer<MessageListView> view_;
    QAccessibleInterface* list_;
    QString messageId_;
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (key == QLatin1String("MessageListView") && object && object->isWidgetType())
        return new MessageListAccessible(static_cast<MessageListView*>(object));
    return nullptr;
}

}  // namespace

MessageListAccessible::MessageListAccessible(MessageListView* view) : QAccessibleWidget(view, QAccessible::List) {}

MessageListAccessible::~MessageListAccessible() {
    for (QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
}

void MessageListAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

MessageListView* MessageListAccessible::view() const { return static_cast<MessageListView*>(widget()); }

int MessageListAccessible::childCount() const {
    const MessageListModel* model = view()->model();
    return model->rowCount() - (model->hasTopRow() ? 1 : 0);
}

QAccessibleInterface* MessageListAccessible::child(int index) const {
    const MessageListModel* model = view()->model();
    const ChatMessage* message = model->messageAt(index + (model->hasTopRow() ? 1 : 0));
    if (!message) return nullptr;
    if (const auto found = rows_.constFind(message->id()); found != rows_.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
    auto* row = new MessageRowAccessible(view(), const_cast<MessageListAccessible*>(this), message->id());
    rows_.insert(message->id(), QAccessible::registerAccessibleInterface(row));
    return row;
}

int MessageListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0, n = childCount(); i < n; ++i)
        if (this->child(i) == child) return i;
    return -1;
}

QAccessibleInterface* MessageListAccessible::focusChild() const {
    const int row = view()->hasFocus() ? view()->model()->rowOfMessage(view()->currentMessageId()) : -1;
    return row >= 0 ? child(row - (view()->model()->hasTopRow() ? 1 : 0)) : nullptr;
}

QAccessibleInterface* MessageListAccessible::childAt(int x, int y) const {
    const int row = view()->rowAt(view()->viewport()->mapFromGlobal(QPoint(x, y)).y());
    if (row < 0) return nullptr;
    return child(row - (view()->model()->hasTopRow() ? 1 : 0));
}

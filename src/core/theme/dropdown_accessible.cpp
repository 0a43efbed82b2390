#include "core/theme/dropdown_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

const char* const enabledProperty = "dropdownAccessible";

// The words for the chosen entry: its spoken text when it has one (an entry drawn as a glyph),
// else what it shows.
QString entryWords(const QComboBox* box, int row) {
    if (row < 0) return {};
    const QString spoken = box->itemData(row, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? box->itemText(row) : spoken;
}

// The box; its value is also its (read-only) text, which is what a reader on the bus reads of
// a combo box, since the bus has no place for a plain value.
class DropdownNode : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DropdownNode(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString value() const { return entryWords(box(), box()->currentIndex()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString name = box()->accessibleName();
            return name.isEmpty() ? value() : name;
        }
        case QAccessible::Value: return value();
        default: return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The value as text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = value();
        if (end < 0 || end > all.size()) end = int(all.size());
        start = std::clamp(start, 0, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // The open list is the box's one child, as in Qt's own node.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (!box()->isEnabled()) return;
        if (box()->view()->isVisible()) box()->hidePopup();
        else box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Names the open list after its box, and takes an entry marked through the tree as chosen.
class DropdownWatch : public QObject {
public:
    explicit DropdownWatch(QComboBox* box) : QObject(box), box_(box) {
        box->view()->window()->installEventFilter(this);
        box->view()->setAccessibleName(box->accessibleName());
        watchSelection();
        markChosen();
        connect(box, &QComboBox::currentIndexChanged, this, [this] { markChosen(); });
        // A box filled after it was made.
        connect(box->model(), &QAbstractItemModel::rowsInserted, this, [this] { markChosen(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            box_->view()->setAccessibleName(box_->accessibleName());
            watchSelection();
        }
        // The list the popup leaves behind has no current entry either.
        if (event->type() == QEvent::Hide) QTimer::singleShot(0, this, [this] { markChosen(); });
        return false;
    }

private:
    // The chosen entry is the list's selected one while it is closed too, so a reader finds the
    // value among the list's children.
    void markChosen() {
        QItemSelectionModel* selection = box_->view()->selectionModel();
        if (!selection || box_->view()->isVisible()) return;
        const QModelIndex chosen = box_->model()->index(box_->currentIndex(), box_->modelColumn(), box_->rootModelIndex());
        if (!chosen.isValid()) {
            selection->clear();
            return;
        }
        if (selection->isSelected(chosen) && selection->selectedIndexes().size() == 1 && !selection->currentIndex().isValid())
            return;
        // Selected, not current: Qt reports a list's current entry as focused, so a closed
        // list's current entry would tell readers the keyboard is on it.
        if (selection->currentIndex().isValid()) selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    }

    void watchSelection() {
        QItemSelectionModel* selection = box_->view()->selectionModel();
        if (!selection || selection == watched_) return;
        watched_ = selection;
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
            // Keys and the mouse move the current entry with the mark; the tree's toggle marks an
            // entry and leaves the current one. Only once the step is over does that show.
            QTimer::singleShot(0, this, [this] { takeMarkedEntry(); });
        });
    }

    void takeMarkedEntry() {
        QAbstractItemView* view = box_->view();
        if (!view->isVisible() || !view->selectionModel()) return;
        const QModelIndexList marked = view->selectionModel()->selectedIndexes();
        if (marked.size() != 1 || marked.first() == view->currentIndex()) return;
        const int row = marked.first().row();
        const QPointer<QComboBox> box = box_;
        box->setCurrentIndex(row);
        box->hidePopup();
        if (!box) return;
        Q_EMIT box->activated(row);
        if (box) Q_EMIT box->textActivated(box->itemText(row));
    }

    QComboBox* box_;
    QPointer<QItemSelectionModel> watched_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* box = qobject_cast<QComboBox*>(object);
    if (!box || !box->property(enabledProperty).toBool() || box->isEditable()) return nullptr;
    return new DropdownNode(box);
}

}  // namespace

void DropdownAccessible::enable(QComboBox* box) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    if (box->property(enabledProperty).toBool()) return;
    box->setProperty(enabledProperty, true);
    new DropdownWatch(box);
    // Any change event resolves and caches Qt's own interface: replace it.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(box);
    if (known && !dynamic_cast<DropdownNode*>(known)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessible::queryAccessibleInterface(box);
    }
}

void DropdownAccessible::setName(QComboBox* box, const QString& name) {
    box->setAccessibleName(name);
    box->view()->setAccessibleName(name);
}

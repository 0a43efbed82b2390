#include "features/messenger/presentation/shared/item_view_accessible.h"

#include <QAbstractItemView>
#include <QPointer>

namespace {

QHash<const QObject*, ItemViewAccessible::Options>& optionsOfViews() {
    static QHash<const QObject*, ItemViewAccessible::Options> options;
    return options;
}

// A widget on a row (a holder around a "Load more" button) is named by what it holds.
QString nameInside(QAccessibleInterface* node, int depth) {
    if (!node || depth > 3) return {};
    if (const QString name = node->text(QAccessible::Name); !name.trimmed().isEmpty()) return name;
    for (int i = 0, n = node->childCount(); i < n; ++i)
        if (const QString name = nameInside(node->child(i), depth + 1); !name.isEmpty()) return name;
    return {};
}

// One row; it keeps its row through inserts and moves, and goes invalid when the row goes.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(ItemViewAccessible* list, const QPersistentModelIndex& index)
        : list_(list), view_(list->view()), index_(index) {}

    bool isValid() const override { return view_ && index_.isValid() && index_.model() == view_->model(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_->window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return list_; }
    // A widget placed on the row (a "Load more" button) is the row's one child.
    QAccessibleInterface* child(int index) const override {
        QWidget* widget = index == 0 ? rowWidget() : nullptr;
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    int childCount() const override { return rowWidget() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && rowWidget() && child->object() == rowWidget() ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Description) return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        for (int role : {int(Qt::AccessibleTextRole), int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
            const QString value = index_.data(role).toString();
            if (!value.trimmed().isEmpty()) return value;
        }
        return nameInside(child(0), 0);
    }

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = view_->visualRect(index_);
        if (!local.isValid()) return {};
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const Qt::ItemFlags flags = index_.flags();
        const QRect local = view_->visualRect(index_);
        if (!local.isValid() || !view_->viewport()->rect().intersects(local)) s.offscreen = true;
        if (!view_->isVisible()) s.invisible = true;
        if (!(flags & Qt::ItemIsEnabled)) s.disabled = true;
        s.focusable = bool(flags & Qt::ItemIsEnabled);
        s.focused = view_->hasFocus() && view_->currentIndex() == QModelIndex(index_);
        s.selectable = bool(flags & Qt::ItemIsSelectable);
        const int chosen = list_->options().chosenRole;
        s.selected = chosen >= 0 ? index_.data(chosen).toBool()
                                 : view_->selectionModel() && view_->selectionModel()->isSelected(index_);
        s.readOnly = true;
        return s;
    }

    QStringList actionNames() const override {
        if (!isValid() || !(index_.flags() & Qt::ItemIsEnabled)) return {};
        QStringList names;
        if (list_->options().press) names << pressAction();
        names << list_->options().rowActions << setFocusAction();
        return names;
    }

    void doAction(const QString& name) override {
        if (!isValid() || !(index_.flags() & Qt::ItemIsEnabled)) return;
        const QModelIndex index = index_;
        const QPointer<QAbstractItemView> view = view_;
        const ItemViewAccessible::Options options = list_->options();
        if (name == setFocusAction()) {
            view->setFocus(Qt::OtherFocusReason);
            view->setCurrentIndex(index);
            return;
        }
        if (name == pressAction() && options.press) {
            // As a click does: the row becomes current, then the view reports the click.
            view->setCurrentIndex(index);
            view->scrollTo(index);
            Q_EMIT view->clicked(index);
            return;
        }
        const int action = int(options.rowActions.indexOf(name));
        if (action >= 0 && options.onRowAction) options.onRowAction(index, action);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QWidget* rowWidget() const { return isValid() ? view_->indexWidget(index_) : nullptr; }

    ItemViewAccessible* list_;
    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !optionsOfViews().contains(object)) return nullptr;
    // A view losing its focus while it is destroyed is asked for here once it is only a QWidget.
    auto* view = qobject_cast<QAbstractItemView*>(object);
    return view ? new ItemViewAccessible(view) : nullptr;
}

}  // namespace

void ItemViewAccessible::enable(QAbstractItemView* view, Options options) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!optionsOfViews().contains(view))
        QObject::connect(view, &QObject::destroyed, [view] { optionsOfViews().remove(view); });
    optionsOfViews().insert(view, std::move(options));
    // Any change event resolves and caches Qt's own interface: replace it.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(view);
    if (known && !dynamic_cast<ItemViewAccessible*>(known)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessible::queryAccessibleInterface(view);
    }
}

ItemViewAccessible::ItemViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}

ItemViewAccessible::~ItemViewAccessible() {
    for (QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView* ItemViewAccessible::view() const { return static_cast<QAbstractItemView*>(widget()); }

const ItemViewAccessible::Options& ItemViewAccessible::options() const {
    static const Options none;
    const auto found = optionsOfViews().constFind(view());
    return found == optionsOfViews().cend() ? none : *found;
}

int ItemViewAccessible::childCount() const {
    const QAbstractItemModel* model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface* ItemViewAccessible::child(int index) const {
    const QAbstractItemModel* model = view()->model();
    if (!model || index < 0 || index >= childCount()) return nullptr;
    const QPersistentModelIndex row(model->index(index, 0, view()->rootIndex()));
    // A persistent index hashes by identity, so rows that went stay harmless keys until enough
    // gather to drop them.
    if (rows_.size() > 2 * childCount() + 64) {
        for (auto it = rows_.begin(); it != rows_.end();) {
            QAccessibleInterface* known = QAccessible::accessibleInterface(*it);
            if (known && known->isValid()) {
                ++it;
                continue;
            }
            if (known) QAccessible::deleteAccessibleInterface(*it);
            it = rows_.erase(it);
        }
    }
    if (const auto found = rows_.constFind(row); found != rows_.cend())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
    auto* created = new RowAccessible(const_cast<ItemViewAccessible*>(this), row);
    rows_.insert(row, QAccessible::registerAccessibleInterface(created));
    return created;
}

int ItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
        if (QAccessible::accessibleInterface(*it) == child) return it.key().isValid() ? it.key().row() : -1;
    return -1;
}

QAccessibleInterface* ItemViewAccessible::childAt(int x, int y) const {
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* ItemViewAccessible::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    if (!view()->hasFocus() || !current.isValid()) return nullptr;
    return child(current.row());
}

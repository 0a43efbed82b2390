/*
 * Presents an item view to assistive technology as a list whose children are a window of rows,
 * worked out from the visible rows and the current one. A table keyed by view holds the options
 * and the window apart from the accessible objects; `enable` fills it, and the factory answers
 * only for views found there. Scrolling, row changes and a new current row mark the window stale,
 * and it is worked out again in a queued call or at the next request through `shownRows`. Row
 * objects are made on demand, registered with QAccessible and remembered in `rows_` by persistent
 * index.
 */
#include "features/messenger/presentation/shared/item_view_accessible.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

// What a view keeps for its readers across its accessible objects: its options and its window,
// worked out again (once per event loop pass) after a scroll or a change of rows.
struct ViewState {
    ItemViewAccessible::Options options;
    AccessibleRowWindow window;
    // Starts true so that the first request computes a window.
    bool stale = true;
    // True while a zero timer is queued, so a burst of signals costs one refresh.
    bool scheduled = false;
    // What `hooks` are attached to, compared with the view's present models to notice a
    // replacement.
    QPointer<QAbstractItemModel> model;
    QPointer<QItemSelectionModel> selection;
    QList<QMetaObject::Connection> hooks;
};

// An entry goes when its view is destroyed, so a lookup can miss and has to be checked against the
// end.
QHash<const QObject*, ViewState>& optionsOfViews() {
    static QHash<const QObject*, ViewState> states;
    return states;
}

void refreshWindow(QAbstractItemView* view);

void markStale(QAbstractItemView* view) {
    const auto found = optionsOfViews().find(view);
    if (found == optionsOfViews().end()) return;
    found->stale = true;
    if (found->scheduled) return;
    found->scheduled = true;
    // The view is the timer's context, so the call is dropped if the view dies first. The flag is
    // cleared before the refresh, so that a change signalled during it can queue another pass.
    QTimer::singleShot(0, view, [view] {
        if (const auto state = optionsOfViews().find(view); state != optionsOfViews().end()) state->scheduled = false;
        // With no reader listening, the next request works it out.
        if (QAccessible::isActive()) refreshWindow(view);
    });
}

// The model and selection model may be set or replaced after `enable`: follow them.
void hookModels(QAbstractItemView* view, ViewState& state) {
    // Runs at every refresh, so the usual case, nothing replaced, has to return early; otherwise
    // the old hooks are cut before new ones are made, or signals would arrive from both models.
    if (state.model == view->model() && state.selection == view->selectionModel()) return;
    for (const QMetaObject::Connection& hook : std::as_const(state.hooks)) QObject::disconnect(hook);
    state.hooks.clear();
    state.model = view->model();
    state.selection = view->selectionModel();
    state.stale = true;
    const auto stale = [view] { markStale(view); };
    if (QAbstractItemModel* model = view->model()) {
        state.hooks << QObject::connect(model, &QAbstractItemModel::rowsInserted, view, stale)
                    << QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, stale)
                    << QObject::connect(model, &QAbstractItemModel::rowsMoved, view, stale)
                    << QObject::connect(model, &QAbstractItemModel::modelReset, view, stale)
                    << QObject::connect(model, &QAbstractItemModel::layoutChanged, view, stale);
    }
    // The current row is handed to the window as one to keep, so moving it can change the window
    // without any scrolling.
    if (QItemSelectionModel* selection = view->selectionModel())
        state.hooks << QObject::connect(selection, &QItemSelectionModel::currentChanged, view, stale);
}

// The lowest row for which `past` holds; rows lie in reading order, so `past` flips once.
template <typename Past>
int firstRowWhere(int total, Past past) {
    // With 10 rows and row 4 the first to pass, the range 0..10 shrinks to 0..5, 3..5, 3..4 and
    // then 4..4. When no row passes, the result is `total`.
    int low = 0;
    int high = total;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (past(middle)) high = middle;
        else low = middle + 1;
    }
    return low;
}

AccessibleRowWindow windowOf(QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    const int total = model ? model->rowCount(view->rootIndex()) : 0;
    if (total == 0) return {};
    const auto rectOf = [&](int row) { return view->visualRect(model->index(row, 0, view->rootIndex())); };
    const int height = view->viewport()->height();
    // First 0 and last -1 describe an empty range, which stays when row 0 has no valid rectangle
    // or the viewport has no height.
    int first = 0;
    int last = -1;
    if (rectOf(0).isValid() && height > 0) {
        // By the rows' places, a binary search: no walk over the rows.
        first = firstRowWhere(total, [&](int row) { return rectOf(row).bottom() >= 0; });
        // One before the first row that starts below the viewport. With rows 30 high from 0 and a
        // height of 100, row 4 starts at 120, so the last is row 3; if no row starts below, it is
        // the final row.
        last = firstRowWhere(total, [&](int row) { return rectOf(row).top() >= height; }) - 1;
    }
    const QModelIndex current = view->currentIndex();
    // Only a current row directly under the view's root is a row of this list; otherwise -1 stands
    // for none.
    const int keep = current.isValid() && current.parent() == view->rootIndex() ? current.row() : -1;
    return AccessibleRowWindow::around(total, first, last, keep);
}

void refreshWindow(QAbstractItemView* view) {
    const auto found = optionsOfViews().find(view);
    if (found == optionsOfViews().end()) return;
    hookModels(view, *found);
    if (!found->stale) return;
    // Cleared before `windowMoved`, which comes back here through `shownRows`; with the flag still
    // set the two would call each other without end.
    found->stale = false;
    found->window = windowOf(view);
    if (auto* list = dynamic_cast<ItemViewAccessible*>(QAccessible::queryAccessibleInterface(view))) list->windowMoved();
}

// A widget on a row (a holder around a "Load more" button) is named by what it holds.
QString nameInside(QAccessibleInterface* node, int depth) {
    // Looks at most four levels down (depth 0 to 3), taking a node's own name before those of its
    // children, so the outermost non-blank name wins.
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

    // The model check also retires rows whose index still belongs to a model the view has since
    // replaced.
    bool isValid() const override { return view_ && index_.isValid() && index_.model() == view_->model(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_->window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return list_; }
    const QPersistentModelIndex& index() const { return index_; }
    // A widget placed on the row (a "Load more" button) is the row's one child.
    QAccessibleInterface* child(int index) const override {
        QWidget* widget = index == 0 ? rowWidget() : nullptr;
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    int childCount() const override { return rowWidget() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Compared by widget rather than by interface pointer, since the widget is what identifies
        // the child.
        return child && rowWidget() && child->object() == rowWidget() ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the caller gets a void pointer, which must point at the action base
        // and not at the start of the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Description) return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        // The first role with non-blank text names the row; a row with none of them takes the name
        // of the widget placed on it.
        for (int role : {int(Qt::AccessibleTextRole), int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
            const QString value = index_.data(role).toString();
            if (!value.trimmed().isEmpty()) return value;
        }
        return nameInside(child(0), 0);
    }

    QRect rect() const override {
        if (!isValid()) return {};
        // `visualRect` answers in viewport coordinates, while accessibility clients expect screen
        // coordinates.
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
        // A `chosenRole` of zero or more makes the model's data decide what is selected; a
        // negative one leaves it to the selection model.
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
        // Local copies, because the focus change, the click signal and `onRowAction` can run code
        // that deletes this object; nothing below reads its members.
        const QModelIndex index = index_;
        const QPointer<QAbstractItemView> view = view_;
        const ItemViewAccessible::Options options = list_->options();
        if (name == setFocusAction()) {
            view->setFocus(Qt::OtherFocusReason);
            view->setCurrentIndex(index);
            return;
        }
        if (name == pressAction() && options.press) {
            // As a click does: the view takes the keyboard (else a reader hears the row while
            // the next key acts elsewhere), the row becomes current, then the view reports the click.
            if (view->focusPolicy() & Qt::ClickFocus) view->setFocus(Qt::OtherFocusReason);
            view->setCurrentIndex(index);
            view->scrollTo(index);
            Q_EMIT view->clicked(index);
            return;
        }
        // The callback gets the position of the name in `rowActions`, so the second one arrives as
        // 1. An unknown name gives -1 and is ignored.
        const int action = int(options.rowActions.indexOf(name));
        if (action >= 0 && options.onRowAction) options.onRowAction(index, action);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QWidget* rowWidget() const { return isValid() ? view_->indexWidget(index_) : nullptr; }

    // A plain pointer, because the list's destructor deletes the rows it registered.
    ItemViewAccessible* list_;
    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    // Null for a view that was not enabled lets Qt go on to its other factories.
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
    // Signals are connected at the first `enable` only; a later call for the same view just
    // replaces its options.
    if (!optionsOfViews().contains(view)) {
        // By the time this signal comes the view is only a QObject, so the pointer serves as a key
        // and is not dereferenced.
        QObject::connect(view, &QObject::destroyed, [view] { optionsOfViews().remove(view); });
        const auto stale = [view] { markStale(view); };
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
            QObject::connect(bar, &QScrollBar::valueChanged, view, stale);
            QObject::connect(bar, &QScrollBar::rangeChanged, view, stale);
        }
    }
    // The entry has to exist before the queries below, since the factory turns away views that are
    // not in the table.
    optionsOfViews()[view].options = std::move(options);
    // Any change event resolves and caches Qt's own interface: replace it.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(view);
    // Deleting the cached interface makes the next query go through the factories again, which
    // then builds ours.
    if (known && !dynamic_cast<ItemViewAccessible*>(known)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessible::queryAccessibleInterface(view);
    }
}

ItemViewAccessible::ItemViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}

ItemViewAccessible::~ItemViewAccessible() {
    // QAccessible's cache owns the registered rows, so they are deleted by id; left there, they
    // would keep a dangling `list_`.
    for (QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView* ItemViewAccessible::view() const { return static_cast<QAbstractItemView*>(widget()); }

// Falls back to empty defaults when the view has no entry, so callers need no check.
const ItemViewAccessible::Options& ItemViewAccessible::options() const {
    static const Options none;
    const auto found = optionsOfViews().constFind(view());
    return found == optionsOfViews().cend() ? none : found->options;
}

// Refreshes first, so a reader gets a current window even before the queued refresh has run. The
// result refers into the shared table: use it before another view is added or removed.
const AccessibleRowWindow& ItemViewAccessible::shownRows() const {
    static const AccessibleRowWindow none;
    refreshWindow(view());
    const auto found = optionsOfViews().constFind(view());
    return found == optionsOfViews().cend() ? none : found->window;
}

void ItemViewAccessible::windowMoved() {
    shownRows().settle(
        rows_,
        [this](const QPersistentModelIndex& row) {
            // Gives -1 for a row that was deleted, belongs to a replaced model, or lies under
            // another root.
            const bool here = row.isValid() && row.model() == view()->model() && row.parent() == view()->rootIndex();
            return here ? row.row() : -1;
        },
        [this](int row, bool* created) { return rowInterface(row, created); });
}

int ItemViewAccessible::childCount() const { return shownRows().count(); }

// `index` is a row of the model, not a position among the children; `child` translates through the
// window first.
QAccessibleInterface* ItemViewAccessible::rowInterface(int index, bool* created) const {
    const QAbstractItemModel* model = view()->model();
    if (!model || index < 0 || index >= model->rowCount(view()->rootIndex())) return nullptr;
    const QPersistentModelIndex row(model->index(index, 0, view()->rootIndex()));
    // An id whose interface has already been deleted falls through, and the insert below
    // overwrites it.
    if (const auto found = rows_.constFind(row); found != rows_.cend())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
    auto* made = new RowAccessible(const_cast<ItemViewAccessible*>(this), row);
    rows_.insert(row, QAccessible::registerAccessibleInterface(made));
    // Set only when a row is made and never reset, so the caller has to start it at false.
    if (created) *created = true;
    return made;
}

QAccessibleInterface* ItemViewAccessible::child(int index) const { return rowInterface(shownRows().rowOf(index)); }

int ItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // By the row's own index: no walk over the rows.
    const auto* row = dynamic_cast<const RowAccessible*>(child);
    // Rows of another list are refused too, as their row numbers would mean nothing in this
    // window.
    if (!row || row->parent() != this || !row->index().isValid()) return -1;
    return shownRows().childOf(row->index().row());
}

QAccessibleInterface* ItemViewAccessible::childAt(int x, int y) const {
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    // The hit row is translated to a child position; a negative position means it has none here,
    // and the answer is null.
    const int child = index.isValid() ? shownRows().childOf(index.row()) : -1;
    return child < 0 ? nullptr : this->child(child);
}

QAccessibleInterface* ItemViewAccessible::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    // A current row counts as focused only while the view itself has the keyboard.
    if (!view()->hasFocus() || !current.isValid()) return nullptr;
    const int child = shownRows().childOf(current.row());
    return child < 0 ? nullptr : this->child(child);
}

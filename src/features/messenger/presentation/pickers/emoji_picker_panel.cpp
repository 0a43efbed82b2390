/*
 * Builds a three-page picker for emoji, stickers and GIFs and keeps it in step with its props, the
 * language and pictures that arrive late. The constructor builds the pages first and then applies
 * the initial props, since setProps touches widgets of every page. Later props are compared with
 * the stored ones and only the affected parts are redone. refreshEmoji and refreshStickers refill
 * the grids from the current query and category or pack, and what the member chooses leaves as
 * signals. Lasting translated texts are set by stored callbacks that run again when the locale
 * changes.
 */
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"

#include "translations/app_translations.h"
#include "core/theme/plain_tool_tip.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QWheelEvent>

#include "core/theme/accessible_role.h"
#include "translations/translation_lookup.h"
#include "core/theme/app_colors.h"
#include "core/theme/field_dropdown_style.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "features/messenger/presentation/shared/drag_scroll_filter.h"
#include "features/messenger/presentation/pickers/emoji_catalog_parser.h"
#include "features/messenger/presentation/pickers/emoji_grid_model.h"
#include "features/messenger/presentation/pickers/emoji_recents.h"
#include "features/messenger/presentation/pickers/emoji_table.h"
#include "features/messenger/presentation/pickers/sticker_picker_rules.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"

namespace {

QColor fieldFill(bool dark) { return dark ? QColor(0xFF182234) : QColor(0xFFEFF3FA); }

// What each sticker cell and pack chip shows, so a picture that arrives later finds them.
constexpr int pictureUrlRole = Qt::UserRole + 40;
constexpr const char* pictureUrlProperty = "velmorPictureUrl";
constexpr const char* packLabelProperty = "velmorPackLabel";

// A pack chip: its picture beside its title once the picture is at hand, the sticker mark before.
void showChipPicture(QToolButton* chip, const QImage& picture) {
    // The label is read from its property, not from the chip's text, which may carry the mark in
    // front. The property must therefore be set before this is called.
    const QString label = chip->property(packLabelProperty).toString();
    if (picture.isNull()) {
        chip->setText(QStringLiteral("\U0001F3F7 ") + label);
        return;
    }
    chip->setIcon(QIcon(QPixmap::fromImage(picture)));
    chip->setIconSize(QSize(26, 26));
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setText(label);
}
QColor barFill(bool dark) { return dark ? QColor(0xFF111B2B) : QColor(0xFFF5F7FC); }

// The picker's search and URL fields: a rounded box led by a search icon (coloured by the
// panel's style), cleared by its own button.
QString t(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// Runs once per field when the page is built and again on each change of language, so it sets
// texts and adds nothing.
void namePickerField(QLineEdit* field, const QString& hint)
{
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    for (QAction* icon : field->actions()) {
        // Only the action that newPickerField named is touched; another action on the field keeps
        // its own texts.
        if (icon->objectName() != QLatin1String("pickerFieldIcon"))
            continue;
        icon->setToolTip(hint);
        // The field draws the icon as a button of its own, which a screen reader meets too.
        for (QObject* object : icon->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(object); widget && widget != field)
                widget->setAccessibleName(hint);
    }
}

QLineEdit* newPickerField()
{
    auto* field = new QLineEdit;
    field->setClearButtonEnabled(true);
    // Below twice the corner radius a style sheet draws the box square.
    field->setFixedHeight(42);
    // The icon starts empty. applyStyle finds the action by its object name and gives it a picture
    // in the theme's colour, so the name here, in namePickerField and in applyStyle must stay the
    // same.
    QAction* icon = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    icon->setObjectName(QStringLiteral("pickerFieldIcon"));
    QObject::connect(icon, &QAction::triggered, field, [field] { field->setFocus(); });
    return field;
}

// The keyboard's cell of a grid (the current one while the grid has the focus): a ring in the
// accent, whatever else the cell shows.
class RingedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A starting value; applyStyle replaces it with the accent of the current theme.
    QColor ring = AppColors::brandPrimary();

protected:
    void paintRing(QPainter* p, const QStyleOptionViewItem& option) const;
};

void RingedCellDelegate::paintRing(QPainter* p, const QStyleOptionViewItem& option) const
{
    // A view sets this state on its current cell while it has the focus, so at most one cell of a
    // grid gets the ring.
    if (!(option.state & QStyle::State_HasFocus))
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(ring, 2));
    p->setBrush(Qt::NoBrush);
    // The pen is 2 pixels wide and reaches 1 pixel to each side of the path, so an inset of 1.5
    // keeps the whole stroke inside the cell.
    p->drawRoundedRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    p->restore();
}

// A sticker cell as Qt draws it, with the keyboard's ring.
class StickerCellDelegate : public RingedCellDelegate {
public:
    using RingedCellDelegate::RingedCellDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The focus state is removed from a copy so that the style draws no focus frame of its
        // own. The ring then goes over the picture and reads the untouched option, which still has
        // the state.
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, plain, index);
        paintRing(p, option);
    }
};

// Paints one emoji per cell in the colour emoji font; cells are never widgets.
class EmojiCellDelegate : public RingedCellDelegate {
public:
    using RingedCellDelegate::RingedCellDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Drawn before the highlight and the emoji, so both lie over the ring. paintRing restores
        // the painter itself and may run ahead of the save below.
        paintRing(p, option);
        // The view paints every cell with one painter: the highlight's pen must reach neither
        // this cell's emoji nor the cells after it.
        p->save();
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(128, 128, 160, 40));
            p->drawRoundedRect(option.rect.adjusted(1, 1, -1, -1), 8, 8);
            p->restore();
        }
        QFont font(QStringLiteral("Noto Color Emoji"));
        font.setPixelSize(24);
        p->setFont(font);
        p->drawText(option.rect, Qt::AlignCenter, index.data(EmojiGridModel::emojiRole).toString());
        p->restore();
    }
    // Two pixels less each way than the 36 by 36 grid size set in buildEmojiPage.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {34, 34}; }
};

QToolButton* tabButton()
{
    auto* b = new QToolButton;
    b->setCheckable(true);
    AccessibleRole::setChoice(b, AccessibleRole::Choice::tab);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(38);
    return b;
}

// A row of tabs is one stop of Tab, on its chosen tab, as a tab list is: Tab and Shift+Tab
// come back to the choice, not to the row's first or last tab; the arrows move between them
// (Qt's own arrow keys of a button group, which choose as they go).
void keepOneTabStop(QButtonGroup* group)
{
    const auto settle = [group] {
        for (QAbstractButton* b : group->buttons())
            b->setFocusPolicy(b->isChecked() ? Qt::TabFocus : Qt::NoFocus);
    };
    for (QAbstractButton* b : group->buttons())
        b->setAutoExclusive(true);
    // A change of choice toggles two buttons, the old one off and the new one on, and settle runs
    // for each. After the second run just the newly chosen tab accepts Tab.
    QObject::connect(group, &QButtonGroup::buttonToggled, group, settle);
    // Nothing is checked yet when the constructor and buildEmojiPage call this, so at first no tab
    // takes the focus. The first setProps and showEmojiCategory check a button, and the connection
    // above then gives that one its tab stop.
    settle();
}

}  // namespace

// The order matters: tabs and pages are built first, then the props are applied, then the emoji
// category is shown, and only then is the locale followed. setProps and the refresh methods use
// the search fields, grids and labels that the build methods create.
EmojiPickerPanel::EmojiPickerPanel(PreferencesStore* preferences, QWidget* parent)
    : QWidget(parent), recents_(std::make_unique<EmojiRecents>(preferences))
{
    setObjectName(QStringLiteral("emojiPickerPanel"));
    retextWith([this] { setAccessibleName(t("emoji_stickers_gifs")); });
    // One lasting connection: pictures arrive in any order, each for the cells that wait for it.
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this,
            &EmojiPickerPanel::showArrivedPicture);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 0);
    column->setSpacing(10);
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(6);
    tabs_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = tabButton();
        retextWith([b, i] {
            const QStringList names = {t("emoji"), t("stickers"), t("gifs")};
            const QStringList marks = {QStringLiteral("\U0001F600  "), QStringLiteral("\U0001F3F7  "), QStringLiteral("GIF  ")};
            b->setText(marks[i] + names[i]);
            b->setAccessibleName(names[i]);
        });
        // The style sheet matches these buttons by the prefix of this name, and the number is the
        // tab's id.
        b->setObjectName(QStringLiteral("pickerTab%1").arg(i));
        // The id is also the index of the page, so pages_ must receive its pages in the same
        // order: emoji 0, stickers 1, GIFs 2.
        tabs_->addButton(b, i);
        tabRow->addWidget(b);
    }
    keepOneTabStop(tabs_);
    column->addLayout(tabRow);
    pages_ = new QStackedWidget;
    pages_->addWidget(buildEmojiPage());
    pages_->addWidget(buildStickerPage());
    pages_->addWidget(buildGifPage());
    column->addWidget(pages_, 1);
    // idClicked reports the user's clicks and not setChecked, so setProps can check a tab without
    // coming back here.
    connect(tabs_, &QButtonGroup::idClicked, this, [this](int id) {
        // The new tab goes into a copy because setProps finds changes by comparing with props_.
        // Written straight into props_, the tab would look unchanged and the page would not
        // switch.
        EmojiPickerPanelProps props = props_;
        props.pickerTab = id;
        setProps(props);
        Q_EMIT tabSelected(id);
    });
    // The props are handed to themselves, so no value differs. It is styled_, still false, that
    // makes this first call do all the work.
    setProps(props_);
    showEmojiCategory(category_);
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, &EmojiPickerPanel::retranslate);
}

// Sets a text now and keeps the setter for later languages. The callbacks hold plain pointers, so
// they may capture only widgets that live as long as the panel; chips and sticker cells, which are
// rebuilt, get their texts in refreshStickers instead.
void EmojiPickerPanel::retextWith(std::function<void()> apply)
{
    // Called before the move, which leaves the parameter empty.
    apply();
    retexts_.push_back(std::move(apply));
}

void EmojiPickerPanel::retranslate()
{
    for (const std::function<void()>& apply : retexts_)
        apply();
    // The empty-grid message, the "All" chip, the sticker messages and the footer have no stored
    // callback for later changes. They are written while the grids are refilled, so both refreshes
    // must run as well.
    refreshEmoji();
    refreshStickers();
}

// Defined here, where EmojiRecents is a complete type, which deleting it through a unique_ptr
// requires.
EmojiPickerPanel::~EmojiPickerPanel() = default;

QWidget* EmojiPickerPanel::buildEmojiPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(0);
    categories_ = new QButtonGroup(this);
    // Nine icons: recents first, then the eight values of EmojiCategory in their declared order.
    // Button n therefore shows the category with value n - 1, which refreshEmoji relies on.
    const QStringList icons = {"\U0001F552", "\U0001F600", "\U0001F43E", "\U0001F354", "\U0001F3C3",
                               "\U0001F3D9", "\U0001F4A1", "\U0001F523", "\U0001F3F3"};
    // Must match the icons in length and order, as one index runs over both lists.
    static const char* const names[] = {"emoji_recent",     "emoji_smileys_people", "emoji_animals_nature",
                                        "emoji_food_drink", "emoji_activities",     "emoji_travel_places",
                                        "emoji_objects",    "emoji_symbols",        "emoji_flags"};
    for (int i = 0; i < icons.size(); ++i) {
        auto* b = new QToolButton;
        b->setText(icons[i]);
        // The key is copied into the callback as a pointer to a string literal, which outlives the
        // loop.
        retextWith([b, name = names[i]] {
            b->setToolTip(t(name));
            b->setAccessibleName(t(name));
        });
        b->setCheckable(true);
        AccessibleRole::setChoice(b, AccessibleRole::Choice::tab);
        b->setFixedHeight(46);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // All nine buttons share this name, so one style rule covers them; they are told apart by
        // their id in the group.
        b->setObjectName(QStringLiteral("emojiCategory"));
        categories_->addButton(b, i);
        bar->addWidget(b);
    }
    keepOneTabStop(categories_);
    connect(categories_, &QButtonGroup::idClicked, this, &EmojiPickerPanel::showEmojiCategory);
    column->addLayout(bar);

    emojiModel_ = new EmojiGridModel(this);
    emojiGrid_ = new QListView;
    retextWith([this] { emojiGrid_->setAccessibleName(t("emoji")); });
    ItemViewAccessible::enable(emojiGrid_);
    emojiGrid_->setModel(emojiModel_);
    emojiGrid_->setItemDelegate(new EmojiCellDelegate(emojiGrid_));
    emojiGrid_->setViewMode(QListView::IconMode);
    emojiGrid_->setResizeMode(QListView::Adjust);
    emojiGrid_->setMovement(QListView::Static);
    // The view may measure one cell and use that size for all of them, which spares it thousands
    // of size queries for a large category.
    emojiGrid_->setUniformItemSizes(true);
    emojiGrid_->setGridSize({36, 36});
    // Lets the view follow the pointer with no button pressed, which the delegate's hover
    // highlight depends on.
    emojiGrid_->setMouseTracking(true);
    emojiGrid_->setFrameShape(QFrame::NoFrame);
    emojiGrid_->setContentsMargins(10, 4, 10, 8);
    emojiGrid_->installEventFilter(this);
    // Also reached from the keyboard, as eventFilter emits the same signal for Enter and Space.
    // The use is recorded before the choice is announced, and this handler does not refill the
    // grid, so cells do not move under the pointer.
    connect(emojiGrid_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QString emoji = emojiModel_->emojiAt(index.row());
        recents_->recordUse(emoji);
        Q_EMIT emojiSelected(emoji);
    });
    emojiEmpty_ = new QLabel(QStringLiteral("\U0001F552\n\n") + t("no_recent_emoji"));
    emojiEmpty_->setAlignment(Qt::AlignCenter);
    auto* gridStack = emojiStack_ = new QStackedWidget;
    gridStack->setObjectName(QStringLiteral("emojiGridStack"));
    // Index 0 is the grid and index 1 the message, as refreshEmoji expects when it picks the page.
    gridStack->addWidget(emojiGrid_);
    gridStack->addWidget(emojiEmpty_);
    column->addWidget(gridStack, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 6);
    emojiSearch_ = newPickerField();
    retextWith([this] { namePickerField(emojiSearch_, t("search_emoji")); });
    // textChanged also fires when code sets the text, which is why showEmojiCategory blocks the
    // field's signals while it clears it.
    connect(emojiSearch_, &QLineEdit::textChanged, this, [this] { refreshEmoji(); });
    skinTone_ = new QComboBox;
    // The first item is the hand without a tone. The loop adds U+1F3FB to U+1F3FF after it, so the
    // item's index is the tone itself: 0 for none, 1 for light, 5 for dark.
    skinTone_->addItem(QStringLiteral("\u270B"));
    for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
        skinTone_->addItem(QStringLiteral("\u270B") + QString::fromUcs4(&tone, 1));
    retextWith([this] {
        skinTone_->setAccessibleName(AppTranslations::text(QStringLiteral("skin_tone")));
        skinTone_->setToolTip(PlainToolTip::of(skinTone_->accessibleName()));
        // Each tone is drawn as a hand; a reader hears its words.
        const QStringList toneKeys{QStringLiteral("skin_tone_default"), QStringLiteral("skin_tone_light"),
                                   QStringLiteral("skin_tone_medium_light"), QStringLiteral("skin_tone_medium"),
                                   QStringLiteral("skin_tone_medium_dark"), QStringLiteral("skin_tone_dark")};
        // The keys stand in the order of the items. value() gives an empty key, not a failure,
        // should there ever be more items than keys.
        for (int i = 0; i < skinTone_->count(); ++i)
            skinTone_->setItemData(i, AppTranslations::text(toneKeys.value(i)), Qt::AccessibleTextRole);
    });
    // The index is passed on unchanged, so an item put in front or reordered would select the
    // wrong variant in the model.
    connect(skinTone_, &QComboBox::currentIndexChanged, this, [this](int tone) { emojiModel_->setSkinTone(tone); });
    bottom->addWidget(emojiSearch_, 1);
    bottom->addWidget(skinTone_);
    column->addLayout(bottom);
    return page;
}

// Choosing a category ends a search, because refreshEmoji lets a query win over the category. It
// serves both the clicks on the category bar and the constructor's first fill.
void EmojiPickerPanel::showEmojiCategory(int index)
{
    category_ = index;
    // The button is checked here for callers other than a click. An index without a button leaves
    // the bar as it was.
    if (auto* b = categories_->button(index))
        b->setChecked(true);
    // Without the block, clearing the field would run refreshEmoji through textChanged, and the
    // grid would be filled twice.
    emojiSearch_->blockSignals(true);
    emojiSearch_->clear();
    emojiSearch_->blockSignals(false);
    refreshEmoji();
}

// Picks one of three sources: a query searches the whole table whatever the category, category 0
// shows the recents, and any other filters the table. An empty result switches to the message
// page.
void EmojiPickerPanel::refreshEmoji()
{
    QStackedWidget* stack = emojiStack_;
    const QString query = emojiSearch_->text().trimmed();
    QList<EmojiCatalogEntry> shown;
    if (!query.isEmpty()) {
        shown = EmojiTable::search(query);
    } else if (category_ == 0) {
        // Recents hold the toneless form; the cell finds its tones again in the table.
        for (const QString& emoji : recents_->list()) {
            const auto& all = EmojiTable::entries();
            const auto it = std::find_if(all.begin(), all.end(), [&](const EmojiCatalogEntry& e) { return e.emoji == emoji; });
            // A recent emoji that the table does not have is still shown, with itself as its name.
            // It has no variants, so the chosen skin tone leaves it as it is.
            shown.append(it != all.end() ? *it : EmojiCatalogEntry{emoji, emoji, {}, {}, {}});
        }
    } else {
        for (const EmojiCatalogEntry& e : EmojiTable::entries())
            if (int(e.category) == category_ - 1)
                shown.append(e);
    }
    // This resets the model, so the grid loses its current cell. eventFilter sets one again when
    // the keyboard next reaches the grid.
    emojiModel_->setEntries(shown);
    // The glyph is for the eye; a reader hears the words.
    const QString empty = query.isEmpty() ? t("no_recent_emoji") : t("no_emoji_found");
    emojiEmpty_->setText(query.isEmpty() ? QStringLiteral("\U0001F552\n\n") + empty : empty);
    emojiEmpty_->setAccessibleName(empty);
    if (stack)
        stack->setCurrentIndex(shown.isEmpty() ? 1 : 0);
}

QWidget* EmojiPickerPanel::buildStickerPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    stickerSearch_ = newPickerField();
    retextWith([this] { namePickerField(stickerSearch_, t("search_stickers")); });
    // textEdited fires for typing and not for setText, so a query written by setProps is not sent
    // back as a change. The query is stored before the signal, so a setProps that returns the same
    // text finds nothing to redo.
    connect(stickerSearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
        props_.stickerQuery = text;
        refreshStickers();
        Q_EMIT stickerQueryChanged(text);
    });
    column->addWidget(stickerSearch_);
    packStrip_ = new QScrollArea;
    packStrip_->setObjectName(QStringLiteral("stickerPackStrip"));
    retextWith([this] { packStrip_->setAccessibleName(t("sticker_packs")); });
    packStrip_->setFixedHeight(54);
    packStrip_->setFrameShape(QFrame::NoFrame);
    packStrip_->setWidgetResizable(true);
    packStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    packStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pointer and wheel events over the bare part of the strip arrive at the viewport; the chips
    // get their own filter in refreshStickers.
    packStrip_->viewport()->installEventFilter(this);
    // The wheel is the panel's own rule for the strip; the mouse drags it as a finger would.
    packDrag_ = new DragScrollFilter(packStrip_, Qt::Horizontal, DragScrollFilter::Wheel::leftAlone);
    column->addWidget(packStrip_);

    stickerContent_ = new QStackedWidget;
    stickerGrid_ = new QListWidget;
    retextWith([this] { stickerGrid_->setAccessibleName(t("stickers")); });
    ItemViewAccessible::enable(stickerGrid_);
    stickerGrid_->setItemDelegate(new StickerCellDelegate(stickerGrid_));
    stickerGrid_->setViewMode(QListView::IconMode);
    stickerGrid_->setResizeMode(QListView::Adjust);
    stickerGrid_->setMovement(QListView::Static);
    stickerGrid_->setIconSize({72, 72});
    stickerGrid_->setGridSize({92, 92});
    stickerGrid_->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the width left for cells the same, whether or not they
    // overflow the page.
    stickerGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stickerGrid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    new DragScrollFilter(stickerGrid_, Qt::Vertical);
    stickerGrid_->installEventFilter(this);
    // A cell does not carry its sticker. The handler filters the catalog again and uses the cell's
    // row as an index, which holds because refreshStickers fills the grid from the same filter in
    // the same order. The range check covers a list that has become shorter.
    connect(stickerGrid_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const auto visible = StickerPickerRules::visibleStickers(props_.stickerCatalog, props_.stickerQuery,
                                                                 props_.selectedStickerPack);
        const int row = stickerGrid_->row(item);
        if (row >= 0 && row < visible.size())
            Q_EMIT stickerSelected(visible[row]);
    });
    auto* state = new QWidget;
    auto* stateColumn = new QVBoxLayout(state);
    stateColumn->addStretch();
    stickerMessage_ = new QLabel;
    // Plain text keeps a translation from being read as markup.
    stickerMessage_->setTextFormat(Qt::PlainText);
    stickerMessage_->setAlignment(Qt::AlignCenter);
    stateColumn->addWidget(stickerMessage_);
    auto* refresh = new QPushButton;
    refresh->setObjectName(QStringLiteral("stickerRetry"));
    retextWith([refresh] {
        refresh->setText(QStringLiteral("\u21BB  ") + AppTranslations::forMnemonic(t("refresh")));
        // The glyphs before the words are drawn, not read.
        refresh->setAccessibleName(t("refresh"));
    });
    connect(refresh, &QPushButton::clicked, this, &EmojiPickerPanel::retryStickers);
    stateColumn->addWidget(refresh, 0, Qt::AlignHCenter);
    stateColumn->addStretch();
    auto* loading = new QLabel;
    retextWith([loading] { loading->setText(t("loading_stickers")); });
    loading->setAlignment(Qt::AlignCenter);
    // refreshStickers chooses these pages by number: 0 the grid, 1 the message with its button, 2
    // the loading text.
    stickerContent_->addWidget(stickerGrid_);
    stickerContent_->addWidget(state);
    stickerContent_->addWidget(loading);
    column->addWidget(stickerContent_, 1);

    auto* footerBar = new QWidget;
    footerBar->setObjectName(QStringLiteral("stickerFooter"));
    footerBar->setFixedHeight(44);
    auto* footerRow = new QHBoxLayout(footerBar);
    footerRow->setContentsMargins(12, 0, 12, 0);
    footer_ = new QLabel;
    footer_->setTextFormat(Qt::PlainText);
    footerRow->addWidget(footer_, 1);
    auto* reload = new QToolButton;
    reload->setText(QStringLiteral("\u21BB"));
    retextWith([reload] {
        reload->setToolTip(t("refresh_stickers"));
        reload->setAccessibleName(t("refresh_stickers"));
    });
    connect(reload, &QToolButton::clicked, this, &EmojiPickerPanel::retryStickers);
    footerRow->addWidget(reload);
    column->addWidget(footerBar);
    return page;
}

QWidget* EmojiPickerPanel::buildGifPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 4, 2, 14);
    column->setSpacing(14);
    gifUrl_ = newPickerField();
    retextWith([this] { namePickerField(gifUrl_, t("paste_gif_url")); });
    // Enter and the send button emit the same signal with the text as it stands in the field.
    // Nothing is trimmed here, so an empty field gives an empty string.
    connect(gifUrl_, &QLineEdit::returnPressed, this, [this] { Q_EMIT sendGif(gifUrl_->text()); });
    column->addWidget(gifUrl_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* choose = new QPushButton;
    choose->setObjectName(QStringLiteral("chooseGif"));
    auto* send = new QPushButton;
    send->setObjectName(QStringLiteral("sendGif"));
    retextWith([choose, send] {
        choose->setText(QStringLiteral("GIF  ") + t("choose_gif"));
        choose->setAccessibleName(t("choose_gif"));
        send->setText(QStringLiteral("\u27A4  ") + t("send_gif"));
        send->setAccessibleName(t("send_gif"));
    });
    connect(choose, &QPushButton::clicked, this, &EmojiPickerPanel::pickGif);
    connect(send, &QPushButton::clicked, this, [this] { Q_EMIT sendGif(gifUrl_->text()); });
    buttons->addWidget(choose);
    buttons->addWidget(send);
    column->addLayout(buttons);
    auto* info = new QLabel;
    retextWith([info] {
        // The label shows rich text, so the translations are escaped to appear as written. Passing
        // both to one arg call replaces them in a single pass, so a percent sign followed by a
        // digit in the first is not taken for a placeholder.
        info->setText(QStringLiteral("<div align=center><span style='font-size:28px'>GIF</span><br><br>"
                                     "<b style='font-size:16px'>%1</b><br>%2</div>")
                          .arg(t("gif").toHtmlEscaped(), t("gif_info").toHtmlEscaped()));
        // A reader gets the sentence without the markup.
        info->setAccessibleName(t("gif_info"));
    });
    info->setObjectName(QStringLiteral("gifInfo"));
    info->setTextFormat(Qt::RichText);
    info->setAlignment(Qt::AlignCenter);
    column->addWidget(info, 1);
    return page;
}

void EmojiPickerPanel::setProps(const EmojiPickerPanelProps& props)
{
    // Only what changed is redone: chips, cells and the style sheet stay for an unrelated value,
    // and an emoji search (even one without a match) is the member's until they change it.
    const bool first = !styled_;
    // All comparisons must come before props_ is overwritten below, or each would compare the new
    // value with itself.
    const bool tabChanged = first || props.pickerTab != props_.pickerTab;
    const bool darkChanged = first || props.isDark != props_.isDark;
    // A change of theme counts as a sticker change because each pack chip has its own style sheet
    // with the theme's colours written into it.
    const bool stickersChanged = first || darkChanged || props.stickerCatalog != props_.stickerCatalog
        || props.isLoadingStickers != props_.isLoadingStickers || props.stickerError != props_.stickerError
        || props.selectedStickerPack != props_.selectedStickerPack || props.stickerQuery != props_.stickerQuery;
    // Stored before anything is refreshed, as refreshStickers and applyStyle read props_ and not
    // the parameter.
    props_ = props;
    styled_ = true;
    // A value other than 0 or 1 leads to the GIF page: 2 does, and so would 7 or -1.
    const int tab = props_.pickerTab == 0 || props_.pickerTab == 1 ? props_.pickerTab : 2;
    if (tabChanged) {
        tabs_->button(tab)->setChecked(true);
        pages_->setCurrentIndex(tab);
        // The recents may have grown while the grid was showing them, so returning to this page
        // fills it anew.
        if (tab == 0)
            refreshEmoji();
    }
    // While the member types, the field already equals the query. Setting it regardless would
    // throw the cursor to the end in the middle of an edit.
    if (stickerSearch_->text() != props_.stickerQuery)
        stickerSearch_->setText(props_.stickerQuery);
    if (stickersChanged)
        refreshStickers();
    if (darkChanged)
        applyStyle();
}

// Rebuilds the chips and cells from props_, then decides which page shows and writes the footer.
// Pictures at hand are shown at once; the others are requested and filled in by
// showArrivedPicture.
void EmojiPickerPanel::refreshStickers()
{
    const bool dark = props_.isDark;
    const QColor accent = AppColors::messengerAccentFor(dark);
    // Pack chips, "All" first.
    auto* row = new QWidget;
    auto* chips = new QHBoxLayout(row);
    chips->setContentsMargins(14, 6, 14, 6);
    chips->setSpacing(8);
    // Trimmed, so a selection made up of spaces counts as none and checks the "All" chip.
    const QString selected = props_.selectedStickerPack.trimmed();
    auto addChip = [&](const QString& label, const QString& slug, bool isSelected, const QString& preview) {
        auto* chip = new QToolButton;
        // The pack's own picture once it is at hand; the sticker mark until then.
        const QImage picture = preview.isEmpty() ? QImage() : MessengerImageCache::instance().image(preview);
        // Both properties must be in place before the next steps: showChipPicture reads the label,
        // and showArrivedPicture finds the chip by its address once the picture has come.
        chip->setProperty(packLabelProperty, label);
        chip->setProperty(pictureUrlProperty, preview);
        showChipPicture(chip, picture);
        if (picture.isNull() && !preview.isEmpty())
            MessengerImageCache::instance().request(preview);
        chip->setAccessibleName(label);
        chip->setMaximumWidth(132);
        chip->setCheckable(true);
        chip->setChecked(isSelected);
        AccessibleRole::setChoice(chip, AccessibleRole::Choice::radio);
        // Border and padding add up to the same in both rules, 1 + 8 = 2 + 7 above and below and 1
        // + 10 = 2 + 9 at the sides, so a chip keeps its size when it gains the focus.
        chip->setStyleSheet(QStringLiteral("QToolButton { padding: 8px 10px; border-radius: 14px; font-weight: 800;"
                                           " border: 1px solid %1; background: %2; color: %3; }"
                                           " QToolButton:focus { border: 2px solid %4; padding: 7px 9px; }")
                                .arg(isSelected ? accent.name() : AppNeutralColors::border(dark).name(),
                                     isSelected ? QStringLiteral("rgba(%1,%2,%3,0.14)").arg(accent.red()).arg(accent.green()).arg(accent.blue())
                                                : fieldFill(dark).name(),
                                     isSelected ? accent.name() : AppNeutralColors::strongText(dark).name(),
                                     isSelected ? AppNeutralColors::strongText(dark).name() : accent.name()));
        connect(chip, &QToolButton::clicked, this, [this, slug] {
            props_.selectedStickerPack = slug;
            refreshStickers();
            Q_EMIT packSelected(slug);
        });
        // A drag that starts on a chip is delivered to the chip, not to the viewport. Each new
        // chip therefore has to be registered with the drag filter and with the panel's own
        // filter.
        packDrag_->watch(chip);
        chip->installEventFilter(this);
        chips->addWidget(chip);
    };
    // The empty slug stands for all packs, and this chip has no preview, so it keeps the mark.
    addChip(AppTranslations::text(QStringLiteral("all")), QString(), selected.isEmpty(), QString());
    for (const ChatStickerPack& pack : props_.stickerCatalog.packs())
        addChip(pack.title(), pack.slug(), pack.slug() == selected, pack.previewUrl().trimmed());
    // The stretch gathers the chips at the start when they do not fill the strip.
    chips->addStretch();
    // The scroll area takes ownership of the row and deletes the one it replaces, so a pointer to
    // a chip must not be kept from one refresh to the next.
    packStrip_->setWidget(row);

    const auto visible = StickerPickerRules::visibleStickers(props_.stickerCatalog, props_.stickerQuery, selected);
    // The grid is emptied and filled in the order of the visible list, so row i stays sticker i,
    // as the click handler assumes.
    stickerGrid_->clear();
    for (const ChatStickerItem& item : visible) {
        auto* cell = new QListWidgetItem;
        cell->setToolTip(PlainToolTip::of(StickerPickerRules::cellToolTip(item)));
        cell->setData(Qt::AccessibleTextRole, StickerPickerRules::cellToolTip(item));
        const QString url = StickerPickerRules::cellImageUrl(item);
        const QImage image = MessengerImageCache::instance().image(url);
        // Written to every cell, since it is how showArrivedPicture recognises the cells waiting
        // for a picture.
        cell->setData(pictureUrlRole, url);
        if (!image.isNull()) {
            cell->setIcon(QIcon(QPixmap::fromImage(image)));
        } else {
            cell->setText(QStringLiteral("\U0001F3F7"));
            MessengerImageCache::instance().request(url);
        }
        stickerGrid_->addItem(cell);
    }
    // Loading comes before an error, and an error before an empty result, so a failed load hides
    // cells already in the grid. An error made up of spaces is treated as none.
    if (props_.isLoadingStickers) {
        stickerContent_->setCurrentIndex(2);
    } else if (props_.stickerError && !props_.stickerError->trimmed().isEmpty()) {
        stickerMessage_->setText(QStringLiteral("\u26A0\n\n") + t("unable_to_load_stickers"));
        stickerMessage_->setAccessibleName(t("unable_to_load_stickers"));
        stickerContent_->setCurrentIndex(1);
    } else if (visible.isEmpty()) {
        stickerMessage_->setText(QStringLiteral("\U0001F3F7\n\n") + t("no_stickers_found"));
        stickerMessage_->setAccessibleName(t("no_stickers_found"));
        stickerContent_->setCurrentIndex(1);
    } else {
        stickerContent_->setCurrentIndex(0);
    }
    // Built from the whole catalog, so neither the query nor the chosen pack changes it.
    const QString count = StickerPickerRules::footerText(props_.stickerCatalog);
    footer_->setText(QStringLiteral("\U0001F3F7  ") + count);
    footer_->setAccessibleName(count);
}

// Runs for every picture the shared cache reports, including those requested elsewhere. One that
// matches no cell or chip changes nothing.
void EmojiPickerPanel::showArrivedPicture(const QString& url)
{
    if (url.isEmpty()) return;
    const QImage image = MessengerImageCache::instance().image(url);
    if (image.isNull()) return;
    for (int i = 0; i < stickerGrid_->count(); ++i) {
        QListWidgetItem* cell = stickerGrid_->item(i);
        // Cells that already have their icon are passed over. The loop goes on after a match
        // because several cells may show the same picture.
        if (cell->data(pictureUrlRole).toString() != url || !cell->icon().isNull()) continue;
        cell->setIcon(QIcon(QPixmap::fromImage(image)));
        // Takes away the mark that stood in for the picture.
        cell->setText(QString());
    }
    if (QWidget* row = packStrip_->widget())
        for (QToolButton* chip : row->findChildren<QToolButton*>())
            if (chip->property(pictureUrlProperty).toString() == url) showChipPicture(chip, image);
}

void EmojiPickerPanel::applyStyle()
{
    const bool dark = props_.isDark;
    const QColor accent = AppColors::messengerAccentFor(dark);
    const QString strong = AppNeutralColors::strongText(dark).name();
    const QString muted = AppNeutralColors::mutedText(dark).name();
    const QString border = AppNeutralColors::border(dark).name();
    // The first arg call fills %1 to %7 together. Each single call after it replaces the lowest
    // number left, so red, green and blue must follow in that order to reach %8, %9 and %10. The
    // scroll bar style is added after all replacements, so percent signs in it are left alone. The
    // focus rules for fields and buttons take one pixel off the padding for the pixel they add to
    // the border, which keeps the controls the same size.
    setStyleSheet(QStringLiteral(
        "QLabel { color: %2; } QListView, QListWidget, QScrollArea, QScrollArea > QWidget > QWidget { background: %7; color: %1; }"
        " QLineEdit { background: %4; color: %1; border: 1px solid %3; border-radius: 14px; padding: 0 10px; font-weight: 600; }"
        " QLineEdit:focus { border: 2px solid %6; padding: 0 9px; }"
        " QToolButton#emojiCategory { background: %5; border: none; font-size: 18px; color: %2; }"
        " QToolButton#emojiCategory:checked { border-bottom: 2px solid %6; }"
        " QToolButton[objectName^=\"pickerTab\"] { border: none; border-radius: 10px; color: %2; font-weight: 800; }"
        " QToolButton[objectName^=\"pickerTab\"]:checked { color: %6; background: rgba(%8,%9,%10,0.14); border-bottom: 2px solid %6; }"
        // The keyboard's control carries a ring in the accent.
        " QToolButton#emojiCategory:focus, QToolButton[objectName^=\"pickerTab\"]:focus { border: 2px solid %6; border-radius: 10px; }"
        " QWidget#stickerFooter { background: %5; border-top: 1px solid %3; }"
        " QPushButton { border: 1px solid %3; border-radius: 10px; padding: 10px; color: %6; font-weight: 700; background: transparent; }"
        " QPushButton#sendGif { background: %6; color: white; border: none; }"
        " QPushButton:focus { border: 2px solid %6; padding: 9px; } QPushButton#sendGif:focus { border: 2px solid %1; }"
        " QLabel#gifInfo { background: %4; border: 1px solid %3; border-radius: 16px; }")
                      .arg(strong, muted, border, fieldFill(dark).name(), barFill(dark).name(), accent.name(),
                           dark ? QStringLiteral("#0B1422") : QStringLiteral("white"))
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue())
                  + TransparentScrollArea::scrollBarStyle(dark));
    // The icons are pictures and do not follow the style sheet, so each is made again in the
    // theme's muted text colour.
    for (QLineEdit* field : {emojiSearch_, stickerSearch_, gifUrl_})
        if (field)
            for (QAction* action : field->actions())
                if (action->objectName() == QLatin1String("pickerFieldIcon"))
                    action->setIcon(AppIcon::icon(AppIconGlyph::search, 18, AppNeutralColors::mutedText(dark)));
    // Both grids use delegates derived from RingedCellDelegate. dynamic_cast is needed because
    // that class has no Q_OBJECT, which qobject_cast requires.
    for (QAbstractItemView* grid : {static_cast<QAbstractItemView*>(emojiGrid_), static_cast<QAbstractItemView*>(stickerGrid_)})
        if (auto* cells = grid ? dynamic_cast<RingedCellDelegate*>(grid->itemDelegate()) : nullptr)
            cells->ring = accent;
    // The skin-tone list as round as the search field beside it, and as tall.
    if (skinTone_)
        FieldDropdownStyle{AppNeutralColors::strongText(dark), AppNeutralColors::mutedText(dark), fieldFill(dark),
                           AppNeutralColors::border(dark), accent, dark, emojiSearch_->maximumHeight(), 14, 10}
            .apply(skinTone_);
    // The panel's own background and border are painted by paintEvent from props_.isDark, so it is
    // asked to repaint too.
    update();
}

void EmojiPickerPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(AppNeutralColors::border(props_.isDark));
    QColor fill = props_.isDark ? QColor(0xFF0B1422) : QColor(Qt::white);
    p.setBrush(fill);
    // Half a pixel of inset puts the one-pixel border on pixel centres, where antialiasing draws
    // it sharp and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Handles events of both grids, the strip's viewport and the pack chips. Returning true keeps an
// event from its target; whatever is not fully handled here goes on to the base class.
bool EmojiPickerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard arriving on a grid lands on a cell, drawn so: Qt picks the first only until
    // the grid had a current cell once, and a refilled grid has none.
    if ((watched == emojiGrid_ || watched == stickerGrid_) && event->type() == QEvent::FocusIn) {
        auto* grid = static_cast<QListView*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A click is left out because it makes its own cell current. NoUpdate moves the current
        // cell without selecting it, so the ring appears but nothing is chosen.
        if (reason != Qt::MouseFocusReason && !grid->currentIndex().isValid() && grid->model()
            && grid->model()->rowCount() > 0)
            grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    // Enter or Space on a grid's current cell chooses it, as a click does.
    if ((watched == emojiGrid_ || watched == stickerGrid_) && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        auto* grid = static_cast<QListView*>(watched);
        // A right-to-left icon grid draws its cells mirrored but moves by the left-to-right
        // order: the arrows swap so each goes to the cell drawn on its side.
        static bool swapping = false;
        // sendEvent brings the swapped key back through this same filter. The flag lets it pass
        // that time; without it the key would be swapped back and sent again without end. Left in
        // a mirrored grid thus arrives as Right and moves the current cell once.
        if (grid->isRightToLeft() && !swapping && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            QKeyEvent swapped(QEvent::KeyPress, key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left, press->modifiers());
            swapping = true;
            QCoreApplication::sendEvent(grid, &swapped);
            swapping = false;
            // The original key is held back, or the grid would move a second time, the other way.
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && grid->currentIndex().isValid()) {
            // The grid's own click signal is emitted, so keyboard and mouse run through one
            // handler and a choice has the same effects from either.
            if (grid == stickerGrid_) {
                if (QListWidgetItem* item = stickerGrid_->currentItem()) Q_EMIT stickerGrid_->itemClicked(item);
            } else {
                Q_EMIT emojiGrid_->clicked(emojiGrid_->currentIndex());
            }
            // Keeps the grid from also acting on the key in its own way.
            return true;
        }
    }
    // A mostly vertical move with the button held moves the strip by its height: downwards
    // towards its end. Sideways drags are the strip's drag scrolling.
    const bool onStrip = packStrip_ && (watched == packStrip_->viewport()
                                        || (packStrip_->widget() && watched->parent() == packStrip_->widget()));
    if (onStrip && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Screen coordinates are used because events come from the viewport and from chips, each
        // with its own origin, and the chips move as the strip scrolls.
        const QPoint at = mouse->globalPosition().toPoint();
        const QPoint moved = at - lastStripPointer_;
        // Also stored on a press, so the first move is measured from where the button went down
        // and not from the end of an earlier drag.
        lastStripPointer_ = at;
        // A step of 3 across and 12 down passes 12 to jumpTarget; a step of 12 across and 3 down
        // is left to the drag filter. The event is not held back in either case, so the chip still
        // receives it.
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) && qAbs(moved.y()) > qAbs(moved.x())) {
            QScrollBar* bar = packStrip_->horizontalScrollBar();
            // Without a target the bar stays where it is.
            if (const auto target = StickerPickerRules::jumpTarget(bar->value(), moved.y(), bar->minimum(), bar->maximum()))
                bar->setValue(*target);
        }
    }
    // A vertical wheel over the pack strip scrolls it sideways, stopping at either end.
    if (packStrip_ && watched == packStrip_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Exact pixels are preferred where the device reports them. Otherwise the angle is halved,
        // so a usual wheel notch of 120 becomes 60.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2 : wheel->pixelDelta();
        QScrollBar* bar = packStrip_->horizontalScrollBar();
        // Wheel up means towards the start, as the strip reads.
        if (const auto target = StickerPickerRules::jumpTarget(bar->value(), -StickerPickerRules::wheelDelta(delta),
                                                               bar->minimum(), bar->maximum()))
            bar->setValue(*target);
        // Held back even when the strip is already at its end, so the wheel is not passed on to
        // scroll something else.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

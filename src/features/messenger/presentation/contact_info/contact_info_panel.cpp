/*
 * Renders one conversation's details from a props value and keeps the widgets in step as new props
 * arrive. setProps() stores the props and calls update() if they look different; update()
 * condenses them into a Shown snapshot, compares it with the one kept in shown_, and swaps just
 * the parts that differ through replacePart(). A first build, a palette change or a new language
 * goes through buildBody() instead, and without a conversation a centred message takes the body's
 * place. User actions leave as signals, while openBrowser() starts a dialog from the props held at
 * that moment.
 */
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/contact_info/info_action_row.h"
#include "features/messenger/presentation/contact_info/panel_section.h"
#include "features/messenger/presentation/contact_info/shared_content_browser_state.h"
#include "features/messenger/presentation/contact_info/shared_content_dialog.h"
#include "features/messenger/presentation/contact_info/shared_content_error_box.h"
#include "features/messenger/presentation/contact_info/shared_content_rules.h"
#include "features/messenger/presentation/contact_info/shared_content_views.h"
#include "features/messenger/presentation/contact_info/social_links_row.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "features/messenger/presentation/shared/presence_dot.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

QString t(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// One centred line cut with an ellipsis to the width it gets.
class CentredLine : public QLabel {
public:
    // The uncut text goes into the accessible name as well, so a screen reader gets the full name
    // even when the visible text ends in an ellipsis.
    CentredLine(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        // With an ignored horizontal policy the layout disregards the text's width, so a long name
        // cannot widen the panel, and changing the text during a resize does not ask for a
        // different width.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleName(text);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // The cut starts from full_ and not from the current text; otherwise a line once shortened
        // would stay short when the panel gets wider again.
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width()));
    }

private:
    QString full_;
};

// Long runs without a blank get places to wrap (zero-width spaces), so one unbroken word of
// another member's text cannot widen the panel past its actions.
QString wrappable(const QString& text) {
    // Counted in UTF-16 units. For a 50-letter word the count reaches 25 at the 25th letter, so a
    // break goes before it and the count restarts at 1; the 49th letter gets the next one. The
    // pieces are 24, 24 and 2 letters long.
    constexpr int run = 24;
    QString out;
    out.reserve(text.size() + text.size() / run);
    int length = 0;
    for (const QChar c : text) {
        length = c.isSpace() ? 0 : length + 1;
        // A break before a low surrogate would split a character in two. The count is left above
        // the limit there, so the break falls before the next unit that is neither a blank nor a
        // low surrogate.
        if (length > run && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            length = 1;
        }
        out += c;
    }
    return out;
}

// Plain text format keeps markup typed by a member visible as characters instead of being
// rendered. The colour is written with its alpha, which the plain name() form would drop; extra is
// appended as further style declarations.
QLabel* coloredLabel(const QString& text, const QColor& color, QWidget* parent, const QString& extra = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; %2").arg(color.name(QColor::HexArgb), extra));
    return label;
}

} // namespace

// close_ is created inside header_, so header_ has to stay declared before it in the class. The
// props are still at their defaults here, so the closing rebuild() shows the message for no
// conversation and sets built_.
ContactInfoPanel::ContactInfoPanel(QWidget* parent)
    : QWidget(parent), header_(new QWidget(this)), stack_(new QStackedLayout),
      close_(new MessengerActionIcon({AppIconGlyph::close, false, true, QString(), false}, header_)),
      empty_(new MessengerPanelMessage(QString(), QString(), false, this)),
      scroll_(new TransparentScrollArea(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("contactInfoPanel"));
    close_->setObjectName(QStringLiteral("closeContactInfo"));
    connect(close_, &MessengerActionIcon::tapped, this, &ContactInfoPanel::closeRequested);

    header_->setFixedHeight(headerHeight);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(20, 0, 14, 0);
    headerRow->setSpacing(10);
    auto* icon = new QLabel(header_);
    // styleHeader() finds the icon and the title by these object names and uses the results
    // without a null check, so the names must match there.
    icon->setObjectName(QStringLiteral("headerIcon"));
    auto* title = new ElidedLabel(header_);
    title->setObjectName(QStringLiteral("headerTitle"));
    headerRow->addWidget(icon);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(close_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* centred = new QWidget(this);
    auto* centring = new QVBoxLayout(centred);
    // Stretches of 1 above and 2 below put the message a third of the way down the free height:
    // with 300 spare pixels, 100 go above it and 200 below.
    centring->addStretch(1);
    centring->addWidget(empty_, 0, Qt::AlignHCenter);
    centring->addStretch(2);
    // The order of these two calls fixes the page numbers that update() and buildBody() select: 0
    // is the message, 1 the scrolled body.
    stack_->addWidget(centred);
    stack_->addWidget(scroll_);
    column->addLayout(stack_, 1);

    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, [this] { rebuild(); });
    rebuild();
}

// What each part of the body shows; a part is made again only when its own values change.
struct ContactInfoPanel::Shown {
    struct Identity {
        QString name;
        QString picture;
        bool hasPresence = false;
        bool online = false;
        bool group = false;
        QString presence;
        bool operator==(const Identity&) const = default;
    };
    struct About {
        QString about;
        QList<ChatSocialLink> links;
        bool group = false;
        bool operator==(const About&) const = default;
    };
    struct Section {
        QList<ChatSharedItem> items;
        qint64 count = 0;
        bool canOpen = false;
        bool loading = false;
        bool operator==(const Section&) const = default;
    };

    QString conversationId;
    bool isDark = false;
    Identity identity;
    InfoActionRow::Values actions;
    About about;
    Section sections[3];
    QString error;

    // Needs props.conversation to be set, since it is dereferenced at once; update() handles the
    // empty case before calling this. Whatever a part displays has to be copied into the snapshot,
    // or a change to it would not cause that part to be refreshed.
    static Shown of(const ContactInfoPanelProps& props) {
        const ChatConversationDetails& c = *props.conversation;
        Shown s;
        s.conversationId = c.conversationId();
        s.isDark = props.isDark;
        s.identity = {c.name(), c.picture(), c.hasPresence(), c.userIsOnline(), c.multipleRecipients(),
                      c.presenceLabel()};
        s.actions = InfoActionRow::valuesFor(c, props.isStartingCall, props.isUpdatingBlock, props.isDark);
        s.about = {c.about().trimmed(), c.socialLinks(), c.multipleRecipients()};
        for (SharedContentCategory category :
             {SharedContentCategory::media, SharedContentCategory::files, SharedContentCategory::links}) {
            // The category's numeric value is the index here and in sections_, so the three
            // categories must keep the values 0 to 2.
            Section& section = s.sections[int(category)];
            section.items = SharedContentRules::items(category, c, props.sharedContent, true);
            section.count = SharedContentRules::count(category, section.items, props.sharedContent);
            section.canOpen = SharedContentRules::canOpen(section.items, section.count, props.sharedContent,
                                                          props.isLoadingSharedContent);
            // Loading counts only while there is nothing to show, so a reload with items already
            // listed leaves them in view.
            section.loading = props.isLoadingSharedContent && section.items.isEmpty();
        }
        // A missing message and one made of blanks both become an empty string, so going from one
        // to the other does not replace the error part. errorPart() applies the same test.
        s.error = props.sharedContentErrorMessage.value_or(QString()).trimmed();
        return s;
    }
};

// Defined here because the unique_ptr member can destroy a Shown only where that type is complete,
// and the header merely declares it.
ContactInfoPanel::~ContactInfoPanel() = default;

// The fetch callback is left out because std::function values cannot be compared with each other.
// A new field in the props that affects the display has to be added here, otherwise setProps()
// would store it without calling update().
bool ContactInfoPanel::sameView(const ContactInfoPanelProps& a, const ContactInfoPanelProps& b) {
    return a.isDark == b.isDark && a.conversation == b.conversation && a.sharedContent == b.sharedContent &&
           a.isLoadingSharedContent == b.isLoadingSharedContent &&
           a.isLoadingSharedCategory == b.isLoadingSharedCategory &&
           a.sharedContentErrorMessage == b.sharedContentErrorMessage && a.isStartingCall == b.isStartingCall &&
           a.isUpdatingBlock == b.isUpdatingBlock;
}

void ContactInfoPanel::setProps(const ContactInfoPanelProps& props) {
    // Compared before props_ is overwritten, as afterwards both sides would be equal. The props
    // are stored even when nothing visible changed, so the next browser opened gets the latest
    // callback.
    const bool same = built_ && sameView(props_, props);
    props_ = props;
    if (!props.isLoadingSharedCategory) {
        // The exchange empties the list first, so a browser is told once and later props without a
        // running fetch find nothing to do. A browser closed in the meantime has left a null
        // pointer, which is skipped.
        for (const QPointer<SharedContentDialog>& browser : std::exchange(waitingBrowsers_, {}))
            if (browser) browser->state().panelCategoryFetchEnded();
    }
    if (!same) update();
}

PanelSection* ContactInfoPanel::section(SharedContentCategory category) const { return sections_[int(category)]; }

// Sets the header's texts and colours together. update() calls it when no snapshot exists or the
// palette changed, and that is also how a new language reaches the header, since rebuild() drops
// the snapshot first.
void ContactInfoPanel::styleHeader() {
    const bool dark = props_.isDark;
    close_->setValues({AppIconGlyph::close, dark, true, t("close"), false});
    auto* icon = header_->findChild<QLabel*>(QStringLiteral("headerIcon"));
    icon->setPixmap(AppIcon::pixmap(AppIconGlyph::person, 20, AppNeutralColors::mutedText(dark), devicePixelRatioF()));
    auto* title = header_->findChild<ElidedLabel*>(QStringLiteral("headerTitle"));
    title->setFullText(t("contact_info"));
    scroll_->setAccessibleName(t("contact_info"));
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 17px;")
                             .arg(AppNeutralColors::strongText(dark).name()));
}

void ContactInfoPanel::rebuild() {
    // Every text is looked up again; the reader's place is kept once the new body has its height.
    const int scrolled = scroll_->verticalScrollBar()->value();
    if (body_) {
        // takeWidget() releases the body from the scroll area, which leaves this class to delete
        // it. Deletion is deferred because the call may come from a signal of a widget inside the
        // body.
        scroll_->takeWidget();
        body_->deleteLater();
        body_ = nullptr;
    }
    // Without a snapshot, update() styles the header and builds the whole body again, although the
    // props themselves have not changed.
    shown_.reset();
    update();
    // A scroll bar clamps its value to its current range, and the new body has not been laid out
    // yet; set now, a position of 400 could end up as 0. The zero timer waits for the event loop,
    // and with scroll_ as its context it does not fire once that is gone.
    QTimer::singleShot(0, scroll_, [bar = QPointer<QScrollBar>(scroll_->verticalScrollBar()), scrolled] {
        if (bar) bar->setValue(scrolled);
    });
}

// Hides QWidget::update(), so an unqualified call in this class refreshes the contents instead of
// scheduling a repaint.
void ContactInfoPanel::update() {
    built_ = true;
    ++builds_;
    if (!shown_ || shown_->isDark != props_.isDark) styleHeader();
    if (!props_.conversation) {
        empty_->setValues(t("no_contact_selected"), t("select_contact_details"), props_.isDark);
        stack_->setCurrentIndex(0);
        if (body_) {
            scroll_->takeWidget();
            body_->deleteLater();
        }
        body_ = nullptr;
        // These point into the body just given up for deletion, so they are cleared with it. That
        // makes actionRow() and section() return null while no conversation is open.
        identity_ = about_ = error_ = nullptr;
        actions_ = nullptr;
        for (PanelSection*& s : sections_) s = nullptr;
        shown_.reset();
        return;
    }
    Shown next = Shown::of(props_);
    if (!body_ || !shown_ || shown_->isDark != next.isDark) {
        // A palette change touches every part: the body is made once more.
        if (body_) {
            scroll_->takeWidget();
            body_->deleteLater();
        }
        // The snapshot is stored before the build because buildBody() reads the shared sections'
        // values from *shown_.
        shown_ = std::make_unique<Shown>(std::move(next));
        buildBody();
        return;
    }
    const ChatConversationDetails& c = *props_.conversation;
    Shown& was = *shown_;
    // If just the online state or the presence text differs, updatePresence() changes the existing
    // widgets and returns true, so nothing is replaced. A new name, picture or group flag, or
    // presence appearing or disappearing, makes it return false and the block is built anew.
    if (was.identity != next.identity && !updatePresence(c, was, next)) {
        QWidget* fresh = identityBlock(c);
        replacePart(identity_, fresh);
        identity_ = fresh;
    }
    // setValues() refuses when a tile would have to appear or vanish. In other cases, such as a
    // call starting, the row and its menu stay the same objects, so an open menu stays open.
    if (was.actions != next.actions && !actions_->setValues(next.actions)) {
        InfoActionRow* fresh = actionRow(c);
        replacePart(actions_, fresh);
        actions_ = fresh;
    }
    if (was.about != next.about) {
        QWidget* fresh = aboutSection(c);
        replacePart(about_, fresh);
        about_ = fresh;
    }
    for (SharedContentCategory category :
         {SharedContentCategory::media, SharedContentCategory::files, SharedContentCategory::links}) {
        const int i = int(category);
        if (was.sections[i] == next.sections[i]) continue;
        // Built from next, because shown_ still holds the old values until the end of this method.
        PanelSection* fresh = sharedSection(category, next);
        replacePart(sections_[i], fresh);
        sections_[i] = fresh;
    }
    if (was.error != next.error) {
        QWidget* fresh = errorPart();
        replacePart(error_, fresh);
        error_ = fresh;
    }
    // Another conversation is read from its top.
    if (was.conversationId != next.conversationId) scroll_->verticalScrollBar()->setValue(0);
    // Done last, since the comparisons above need the old values. was refers to *shown_, so this
    // assignment is what stores the new snapshot.
    was = std::move(next);
}

void ContactInfoPanel::replacePart(QWidget* old, QWidget* fresh) {
    // replaceWidget() puts the new part at the old one's position, so the spacings around it stay,
    // and returns the old layout item, which the caller owns. Deleting that item does not delete
    // the widget it held.
    delete column_->replaceWidget(old, fresh);
    // Out of the panel at once, deleted later: it may be the sender of the signal that led here.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

// Expects props_.conversation and shown_ to be set. Each part is remembered in a member because
// replacePart() later needs the exact widget that sits in column_.
void ContactInfoPanel::buildBody() {
    const ChatConversationDetails& c = *props_.conversation;
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("contactInfoBody"));
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(20, 8, 20, 24);
    column_->setSpacing(0);
    identity_ = identityBlock(c);
    column_->addWidget(identity_);
    column_->addSpacing(22);
    actions_ = actionRow(c);
    column_->addWidget(actions_);
    column_->addSpacing(24);
    about_ = aboutSection(c);
    column_->addWidget(about_);
    for (SharedContentCategory category :
         {SharedContentCategory::media, SharedContentCategory::files, SharedContentCategory::links}) {
        column_->addSpacing(24);
        sections_[int(category)] = sharedSection(category, *shown_);
        column_->addWidget(sections_[int(category)]);
    }
    error_ = errorPart();
    column_->addWidget(error_);
    column_->addStretch(1);
    // The header knows this member by its base type; the constructor creates it as a
    // TransparentScrollArea, which is what makes the cast valid.
    static_cast<TransparentScrollArea*>(scroll_)->setContent(body_);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }") +
                           TransparentScrollArea::scrollBarStyle(props_.isDark));
    stack_->setCurrentIndex(1);
}

// The row decides nothing itself: its signals are passed straight on as the panel's own. A
// replaced row needs the same connections, so both buildBody() and update() create it here.
InfoActionRow* ContactInfoPanel::actionRow(const ChatConversationDetails& c) {
    auto* row = new InfoActionRow(InfoActionRow::valuesFor(c, props_.isStartingCall, props_.isUpdatingBlock, props_.isDark));
    connect(row, &InfoActionRow::profileRequested, this, &ContactInfoPanel::openProfileRequested);
    connect(row, &InfoActionRow::audioCallRequested, this, &ContactInfoPanel::startAudioCallRequested);
    connect(row, &InfoActionRow::videoCallRequested, this, &ContactInfoPanel::startVideoCallRequested);
    connect(row, &InfoActionRow::reportRequested, this, &ContactInfoPanel::reportUserRequested);
    connect(row, &InfoActionRow::toggleBlockRequested, this, &ContactInfoPanel::toggleBlockRequested);
    return row;
}

QWidget* ContactInfoPanel::errorPart() {
    // Always present, empty without an error, so it keeps its place in the column.
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (props_.sharedContentErrorMessage && !props_.sharedContentErrorMessage->trimmed().isEmpty()) {
        // The gap belongs to this part and not to the outer column, so without an error the part
        // has neither margin nor content and takes up no height.
        column->addSpacing(16);
        auto* error = new SharedContentErrorBox(*props_.sharedContentErrorMessage, props_.isDark, part);
        connect(error, &SharedContentErrorBox::retryRequested, this, &ContactInfoPanel::retrySharedContentRequested);
        column->addWidget(error);
    }
    return part;
}

// Presence comes and goes with polls: the block keeps its widgets and changes the dot and line.
bool ContactInfoPanel::updatePresence(const ChatConversationDetails& c, const Shown& shownBefore,
                                      const Shown& shownNext) {
    const Shown::Identity& was = shownBefore.identity;
    const Shown::Identity& next = shownNext.identity;
    if (was.name != next.name || was.picture != next.picture || was.group != next.group ||
        was.hasPresence != next.hasPresence)
        return false;
    // Found by the object names given in identityBlock(); a renamed widget would make this return
    // false and the block be rebuilt on every presence change.
    auto* picture = identity_->findChild<MessengerAvatar*>(QStringLiteral("contactAvatar"));
    auto* label = identity_->findChild<ElidedLabel*>(QStringLiteral("presenceLabel"));
    auto* mark = identity_->findChild<PresenceDot*>(QStringLiteral("presenceDot"));
    // The dot may be missing when the contact has no presence, and then just the avatar and the
    // text are updated.
    if (!picture || !label || (next.hasPresence && !mark)) return false;
    picture->setValues(avatarValues(c), props_.isDark);
    if (mark) mark->setColor(presenceColor(c, props_.isDark));
    label->setFullText(ConversationListTexts::localizedPresenceLabel(c.presenceLabel()));
    return true;
}

MessengerAvatarValues ContactInfoPanel::avatarValues(const ChatConversationDetails& c) {
    // The accent is derived from the name, so it changes with the name alone. The online mark
    // needs both flags: a contact marked online but without presence gets none.
    return {c.name(), 82, messengerAccentFromSeed(c.name()), c.hasPresence() && c.userIsOnline(), c.multipleRecipients(),
            c.picture()};
}

QColor ContactInfoPanel::presenceColor(const ChatConversationDetails& c, bool dark) {
    QColor dot = AppNeutralColors::mutedText(dark);
    // Offline is the muted text colour at 55 percent opacity, so the dot stays visible but faint
    // beside the label.
    dot.setAlphaF(0.55);
    return c.userIsOnline() ? AppNeutralColors::online() : dot;
}

QWidget* ContactInfoPanel::identityBlock(const ChatConversationDetails& c) {
    const bool dark = props_.isDark;
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("identityBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* picture = new MessengerAvatar(avatarValues(c), dark, block);
    picture->setObjectName(QStringLiteral("contactAvatar"));
    picture->setAccessibleName(c.name());
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto* name = new CentredLine(c.name(), block);
    name->setObjectName(QStringLiteral("contactName"));
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 19px;")
                            .arg(AppNeutralColors::strongText(dark).name()));
    column->addWidget(name);
    auto* presence = new QWidget(block);
    auto* row = new QHBoxLayout(presence);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    // The dot exists just for contacts with presence, which is why updatePresence() does not
    // handle a change of that flag. The stretches on both sides keep the dot and the label centred
    // as one group.
    if (c.hasPresence()) {
        auto* mark = new PresenceDot(presenceColor(c, dark), presence);
        mark->setObjectName(QStringLiteral("presenceDot"));
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }
    auto* label = new ElidedLabel(presence);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(dark).name(QColor::HexArgb)));
    label->setFullText(ConversationListTexts::localizedPresenceLabel(c.presenceLabel()));
    // As wide as its text, down to nothing when the panel is narrower.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setObjectName(QStringLiteral("presenceLabel"));
    row->addWidget(label);
    row->addStretch(1);
    column->addWidget(presence);
    return block;
}

QWidget* ContactInfoPanel::aboutSection(const ChatConversationDetails& c) {
    const bool dark = props_.isDark;
    auto* section = new PanelSection(t("about"), std::nullopt, false, dark);
    section->setObjectName(QStringLiteral("aboutSection"));
    auto* content = new QWidget(section);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const QString about = c.about().trimmed();
    // The member's own text comes first, then a line for groups, then the one for a missing text.
    // An about of three blanks is trimmed to nothing, so it gets a fallback line, and fallbacks
    // are drawn muted to set them apart from real text.
    const QString shown = !about.isEmpty()              ? about
                          : c.multipleRecipients() ? t("group_conversation")
                                                   : t("no_about_added_yet");
    QLabel* text = coloredLabel(wrappable(shown), about.isEmpty() ? AppNeutralColors::mutedText(dark) : AppNeutralColors::strongText(dark),
                                content, QStringLiteral("line-height: 145%;"));
    text->setObjectName(QStringLiteral("aboutText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    if (!c.socialLinks().isEmpty()) {
        auto* links = new SocialLinksRow(c.socialLinks(), dark, content);
        links->setObjectName(QStringLiteral("socialLinks"));
        column->addWidget(links);
    }
    section->setContent(content);
    return section;
}

// Takes the snapshot as a parameter because the callers hold it in different places: buildBody()
// passes the stored one, update() the one about to be stored.
PanelSection* ContactInfoPanel::sharedSection(SharedContentCategory category, const Shown& shown) {
    const Shown::Section& shownSection = shown.sections[int(category)];
    const QList<ChatSharedItem>& items = shownSection.items;
    const QString title = SharedContentCategoryInfo::title(category);
    auto* section = new PanelSection(title, shownSection.count, shownSection.canOpen, props_.isDark);
    section->setObjectName(SharedContentCategoryInfo::key(category) + QStringLiteral("Section"));
    // The category is captured by value, while props_ is read when the signal arrives, so the
    // browser starts from the panel's values at that time.
    connect(section, &PanelSection::seeAllRequested, this, [this, category] { openBrowser(category); });
    SharedContentViews::Values values;
    values.category = category;
    values.items = items;
    values.loading = shownSection.loading;
    values.loadingText = title;
    values.mediaColumns = 3;
    values.emptyMediaAsTiles = true;
    values.isDark = props_.isDark;
    section->setContent(SharedContentViews::build(values, section));
    return section;
}

void ContactInfoPanel::openBrowser(SharedContentCategory category) {
    // The browser keeps the values of this moment; later props reach it only to end the wait
    // for a category fetch that ran when it opened.
    auto* dialog = new SharedContentDialog(category, props_, window());
    // The list holds guarded pointers, so a browser that closes and deletes itself before the
    // fetch ends leaves a null entry for setProps() to skip.
    if (props_.isLoadingSharedCategory) waitingBrowsers_.append(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    FocusReturn::whenFinished(dialog);
    // open() returns at once instead of waiting for the dialog to close, so the signal below goes
    // out while the browser is on screen.
    dialog->open();
    Q_EMIT sharedContentBrowserOpened(dialog);
}

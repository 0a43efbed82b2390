/*
 * Shows one conversation, or an empty state, from a snapshot of props: setProps() stores it and
 * refresh() copies it into widgets that the constructor builds once. What the member does travels
 * the other way, as signals to the owner, and its outcome comes back with later props. refresh()
 * also runs at the end of construction and after a change of layout direction, so it has to cope
 * with any mix of loading, missing conversation and error. layoutHeader() depends on both props
 * and width, so refresh() and resizeEvent() both call it. The background is separate: paintEvent()
 * tiles two cached pixmaps that are redrawn only when the theme changes.
 */
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "core/chat/chat_json_reader.h"
#include "core/theme/app_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "core/theme/spoken_notice.h"
#include "features/messenger/presentation/conversations/conversation_header_layout.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/contact_info/shared_content_rules.h"
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"
#include "features/messenger/presentation/conversations/conversation_more_menu.h"
#include "features/messenger/presentation/conversations/message_image_viewer.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/conversations/message_text_viewer.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "features/messenger/presentation/shared/presence_dot.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QApplication>
#include <QShortcut>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Read = ChatJsonReader;

// The lookup happens on each call, so texts set from refresh() can follow a change of language,
// unlike texts that are set once at construction.
QString translated(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// The values passed here only fill the button until refresh() hands it the real theme, state and
// translated label.
MessengerActionIcon* headerButton(AppIconGlyph glyph, const QString& name, QWidget* parent) {
    auto* button = new MessengerActionIcon({glyph, false, true, QString(), false}, parent);
    button->setObjectName(name);
    return button;
}

// A style sheet set again re-polishes and repaints, so an unchanged poll must not set one.
void restyle(QWidget* widget, const QString& css) {
    if (widget->styleSheet() != css) widget->setStyleSheet(css);
}

// refresh() runs for every props update, so a label whose text is the same is left alone.
void retext(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// Compares the full text, not the shown one, which may be cut and would then differ from the
// incoming text every time. An ElidedLabel pointer picks this overload as the exact match, ahead
// of the one for QLabel.
void retext(ElidedLabel* label, const QString& text) {
    if (label->fullText() != text) label->setFullText(text);
}

// Shared by the editing banner's outline and the line that paintEvent() draws under the header.
QColor borderFor(bool dark) { return dark ? QColor(0xFF223047) : QColor(0xFFD7DFEC); }
QColor mutedFor(bool dark) { return dark ? QColor(0xFF9AA7BA) : QColor(0xFF66758B); }

}  // namespace

// The model, the empty state and the content box come first because the body hangs everything else
// on them. Neither of the two boxes is in a layout of the page: refresh() shows one or the other
// and resizeEvent() places them.
ConversationPage::ConversationPage(QWidget* parent)
    : QWidget(parent), model_(new MessageListModel(this)),
      empty_(new MessengerPanelMessage(translated("no_conversation_selected"), translated("workspace_no_conversation_subtitle"), false, this)),
      content_(new QWidget(this)) {
    // The list's search, and with it its shortcut, is hidden while the page stands in its place.
    searchShortcut_ = new QShortcut(ConversationSearchField::focusShortcut(), this);
    // Window context lets the keys work wherever the focus is in the window. Two enabled shortcuts
    // with the same keys would be ambiguous to Qt and activated() would not fire, so this one
    // starts disabled and refresh() switches it together with the back button.
    searchShortcut_->setContext(Qt::WindowShortcut);
    searchShortcut_->setEnabled(false);
    connect(searchShortcut_, &QShortcut::activated, this, &ConversationPage::searchRequested);
    setObjectName(QStringLiteral("conversationPage"));
    auto* column = new QVBoxLayout(content_);
    // No margins here, so the header spans the full width; the body below brings its own insets.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = buildHeader();
    column->addWidget(header_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(sideInset, 16, sideInset, 16);
    body->setSpacing(0);
    area_ = new QStackedWidget(content_);
    auto* spinnerBox = new QWidget(area_);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinner_ = new CircularProgressIndicator(spinnerBox);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    auto* noMessagesBox = new QWidget(area_);
    auto* noMessagesLayout = new QVBoxLayout(noMessagesBox);
    noMessages_ = new MessengerPanelMessage(translated("no_messages_yet"), translated("conversation_exists_no_messages"), false, noMessagesBox);
    noMessagesLayout->addWidget(noMessages_, 0, Qt::AlignCenter);
    list_ = new MessageListView(model_, &MessengerImageCache::instance(), area_);
    // The order of these three calls fixes the indexes that refresh() selects by number: 0 for the
    // spinner, 1 for the empty conversation, 2 for the list. A change here needs the same change
    // there.
    area_->addWidget(spinnerBox);
    area_->addWidget(noMessagesBox);
    area_->addWidget(list_);
    // The stretch gives the message area all spare height; the banner, composer and error line
    // take only what they need, so the area shrinks when one of them appears.
    body->addWidget(area_, 1);
    body->addSpacing(12);
    banner_ = buildBanner();
    body->addWidget(banner_);
    composer_ = new MessageComposer(content_);
    body->addWidget(composer_);
    error_ = new QLabel(content_);
    error_->setObjectName(QStringLiteral("conversationError"));
    error_->setWordWrap(true);
    // Error texts come from outside the page, so one that resembles markup is shown as it is
    // written.
    error_->setTextFormat(Qt::PlainText);
    error_->setContentsMargins(0, 10, 0, 0);
    SpokenNotice::mark(error_);
    body->addWidget(error_);
    column->addLayout(body, 1);

    // The view may report this repeatedly while it stays near the top. The two flags stop a second
    // request while one runs and end the requests once the history is complete; they are read at
    // the moment of the signal, not at connection.
    connect(list_, &MessageListView::nearOldestReached, this, [this] {
        if (props_.hasMoreMessages && !props_.isLoadingOlderMessages) Q_EMIT loadOlderMessagesRequested();
    });
    // The address comes from a message, so only what allowedLink() returns as valid is opened, in
    // its returned form and not the raw text. Anything else is dropped silently.
    connect(list_, &MessageListView::linkActivated, this, [](const QString& url) {
        const QUrl allowed = HtmlSanitizer::allowedLink(url);
        if (allowed.isValid()) MessengerViewHelpers::openExternalLink(allowed.toString());
    });
    // The viewer outlives this lambda, so it is created on the heap and deletes itself on closing.
    // Its parent is the window and not the page; the image and video viewers below follow the same
    // pattern.
    connect(list_, &MessageListView::fullTextRequested, this, [this](const ChatMessage& message) {
        auto* viewer = new MessageTextViewer(message.displayMessage(), window());
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        FocusReturn::whenFinished(viewer);
        viewer->open();
    });
    connect(list_, &MessageListView::imageActivated, this, [this](const QString& url) {
        auto* viewer = new MessageImageViewer(url, window());
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        FocusReturn::whenFinished(viewer);
        viewer->open();
    });
    connect(list_, &MessageListView::videoFullScreenRequested, this,
            [this](const ChatMessage& message, std::chrono::milliseconds position) {
                auto* viewer = new SharedMediaViewer(SharedContentRules::itemFromMessage(message), window());
                viewer->setAttribute(Qt::WA_DeleteOnClose);
                // The position reached in the list is handed over before the viewer opens, so that
                // it can start from there.
                viewer->setVideoStart(position);
                FocusReturn::whenFinished(viewer);
                viewer->open();
            });
    connect(list_, &MessageListView::messageMenuRequested, this, &ConversationPage::messageMenuRequested);
    // The composer's signals pass straight through. Typed text goes to the owner and returns as
    // props_.composerText, which refresh() gives back to the composer.
    connect(composer_, &MessageComposer::textEdited, this, &ConversationPage::composerTextChanged);
    connect(composer_, &MessageComposer::sendRequested, this, &ConversationPage::sendMessageRequested);
    connect(composer_, &MessageComposer::pickImageRequested, this, &ConversationPage::pickImageRequested);
    connect(composer_, &MessageComposer::pickVideoRequested, this, &ConversationPage::pickVideoRequested);
    connect(composer_, &MessageComposer::pickFileRequested, this, &ConversationPage::pickFileRequested);
    connect(composer_, &MessageComposer::stickerSelected, this, &ConversationPage::sendStickerRequested);
    connect(composer_, &MessageComposer::pickGifRequested, this, &ConversationPage::pickGifRequested);
    connect(composer_, &MessageComposer::sendGifUrlRequested, this, &ConversationPage::sendGifUrlRequested);
    connect(composer_, &MessageComposer::loadStickersRequested, this, &ConversationPage::loadStickersRequested);
    connect(composer_, &MessageComposer::cancelEditRequested, this, &ConversationPage::cancelEditingRequested);
    connect(composer_, &MessageComposer::toggleVoiceRecordingRequested, this, &ConversationPage::toggleVoiceRecordingRequested);
    // Must stay last: refresh() uses the widgets created above without checking them for null.
    refresh();
}

// Nothing is deleted by hand, because every widget, the model and the shortcut have the page as
// direct or indirect parent and Qt frees them with it.
ConversationPage::~ConversationPage() = default;

// Creates the header's widgets and connections only; texts and colours come from refresh(), sizes
// and most visibility from layoutHeader(). The constructor assigns header_ from the return value,
// so header_ may not be used in here.
QWidget* ConversationPage::buildHeader() {
    auto* header = new QWidget(content_);
    header->setObjectName(QStringLiteral("conversationHeader"));
    // paintEvent() starts the pattern and places the dividing line by the same constant, so the
    // real height has to match it.
    header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    // Only a starting value: layoutHeader() replaces it with the gap chosen for the current width.
    row->setSpacing(8);
    back_ = headerButton(AppIconGlyph::arrowBack, QStringLiteral("backToChats"), header);
    avatar_ = new MessengerAvatar(header);
    auto* titles = new QWidget(header);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(3);
    // Names and presence come from other members: never markup, cut with an ellipsis.
    title_ = new ElidedLabel(titles);
    title_->setObjectName(QStringLiteral("conversationTitle"));
    auto* presenceRow = new QHBoxLayout;
    presenceRow->setSpacing(6);
    presenceDot_ = new PresenceDot({}, titles);
    presenceDot_->setObjectName(QStringLiteral("conversationPresenceDot"));
    presence_ = new ElidedLabel(titles);
    // As wide as its text beside the dot, down to nothing in a narrow header.
    presence_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    presence_->setObjectName(QStringLiteral("conversationPresence"));
    presenceRow->addWidget(presenceDot_);
    presenceRow->addWidget(presence_);
    // Takes the spare width, which keeps the dot and its text together at the leading edge.
    presenceRow->addStretch(1);
    // This stretch and the one at the end centre the title and presence vertically as one block.
    titleColumn->addStretch();
    titleColumn->addWidget(title_);
    titleColumn->addLayout(presenceRow);
    titleColumn->addStretch();
    search_ = headerButton(AppIconGlyph::search, QStringLiteral("searchInChat"), header);
    pin_ = headerButton(AppIconGlyph::pin, QStringLiteral("pinConversation"), header);
    audio_ = headerButton(AppIconGlyph::call, QStringLiteral("audioCall"), header);
    video_ = headerButton(AppIconGlyph::videoCall, QStringLiteral("videoCall"), header);
    row->addWidget(back_);
    row->addWidget(avatar_);
    row->addWidget(titles, 1);
    more_ = headerButton(AppIconGlyph::more, QStringLiteral("conversationMoreActions"), header);
    for (MessengerActionIcon* button : {search_, pin_, audio_, video_, more_}) row->addWidget(button);
    // The more menu: contact info, pin, archive, delete; it opens over its button.
    connect(more_, &MessengerActionIcon::tapped, this, [this] {
        const auto& c = props_.conversation;
        if (!c)
            return;
        // The menu is built from the props as they are at this tap. The page keeps no pointer to
        // it, so props that arrive while it is open do not alter its rows.
        ConversationMoreMenu::Values values;
        values.isDark = props_.isDark;
        values.isPinned = c->isPinned();
        values.isArchived = c->isArchived();
        // A conversation can be open with a blank id; the menu then learns that nothing can be
        // changed, by the same test that refresh() applies to the pin button.
        values.canChange = !Read::isBlank(c->conversationId());
        values.isPinning = props_.isUpdatingPin;
        values.isArchiving = props_.isUpdatingArchive;
        values.isDeleting = props_.isDeletingConversation;
        auto* popup = new ConversationMoreMenu(values, this);
        // A new menu is made for each tap, and popup() returns at once, so the menu has to free
        // itself when it closes.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        connect(popup, &ConversationMoreMenu::chosen, this, [this](ConversationMoreMenu::Entry entry) {
            // There is no default case, so a compiler can warn when a new entry is added without a
            // signal here.
            switch (entry) {
            case ConversationMoreMenu::Entry::contactInfo: Q_EMIT openContactInfoRequested(); break;
            case ConversationMoreMenu::Entry::togglePin: Q_EMIT togglePinRequested(); break;
            case ConversationMoreMenu::Entry::toggleArchive: Q_EMIT toggleArchiveRequested(); break;
            case ConversationMoreMenu::Entry::remove: Q_EMIT deleteConversationRequested(); break;
            }
        });
        // Over its button, towards the page: its end edge on the button's.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The size hint is used because the menu has not been laid out yet. With a 40-pixel button
        // and a 240-pixel menu, left to right gives x = -200, which puts both right edges in line;
        // right to left gives x = 0, which lines up the left edges.
        popup->popup(more_->mapToGlobal(QPoint(rtl ? 0 : more_->width() - popup->sizeHint().width(), 0)));
    });
    connect(back_, &MessengerActionIcon::tapped, this, &ConversationPage::backRequested);
    // The same signal as the menu's pin entry, so the owner handles both in one place.
    connect(pin_, &MessengerActionIcon::tapped, this, &ConversationPage::togglePinRequested);
    connect(audio_, &MessengerActionIcon::tapped, this, &ConversationPage::startAudioCallRequested);
    connect(video_, &MessengerActionIcon::tapped, this, &ConversationPage::startVideoCallRequested);
    return header;
}

QWidget* ConversationPage::buildBanner() {
    auto* banner = new QWidget(content_);
    banner->setObjectName(QStringLiteral("editingBanner"));
    auto* outer = new QVBoxLayout(banner);
    // The gap above the composer belongs to the banner, so it disappears when the banner is
    // hidden.
    outer->setContentsMargins(0, 0, 0, 10);
    auto* box = new QWidget(banner);
    box->setObjectName(QStringLiteral("editingBannerBox"));
    // Has the style sheet set in refresh() painted on this plain widget.
    box->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(10);
    auto* bar = new QWidget(box);
    bar->setObjectName(QStringLiteral("editingBar"));
    bar->setFixedSize(4, 38);
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* heading = new QLabel(box);
    // refresh() finds the heading, the box and the bar by these object names, since no member
    // points to them; a rename has to be made in both places.
    heading->setObjectName(QStringLiteral("editingHeading"));
    bannerText_ = new QLabel(box);
    // The text is quoted from a message and must not be read as markup.
    bannerText_->setTextFormat(Qt::PlainText);
    bannerText_->setObjectName(QStringLiteral("editingText"));
    texts->addWidget(heading);
    texts->addWidget(bannerText_);
    bannerClose_ = headerButton(AppIconGlyph::close, QStringLiteral("cancelEditing"), box);
    row->addWidget(bar);
    row->addLayout(texts, 1);
    row->addWidget(bannerClose_);
    connect(bannerClose_, &MessengerActionIcon::tapped, this, &ConversationPage::cancelEditingRequested);
    return banner;
}

// Loading counts as shown even when no conversation has arrived yet, so code that runs while this
// is true must still check the optional.
bool ConversationPage::showsConversation() const { return props_.isLoading || props_.conversation.has_value(); }

// Replaces the whole snapshot rather than merging it, so a field left at its default resets that
// part of the page. The copy is kept because later taps, resizes and paints read it.
void ConversationPage::setProps(const ConversationPageProps& props) {
    props_ = props;
    refresh();
}

void ConversationPage::focusComposer() {
    composer_->field()->setFocus(Qt::OtherFocusReason);
    // Puts the cursor after the last character without selecting, so typing continues the text
    // being edited.
    composer_->field()->end(false);
}

void ConversationPage::returnComposerFocus() {
    QWidget* focused = QApplication::focusWidget();
    // Gives up only when the focus sits in this window but outside the page. With no focus at all,
    // focus in another window, or focus within the page, the composer may take it.
    if (focused && focused->window() == window() && !isAncestorOf(focused)) return;
    if (composer_->field()->isEnabled() && composer_->isVisible()) composer_->field()->setFocus(Qt::OtherFocusReason);
}

void ConversationPage::takeKeyboard() {
    // The fallback comes first, so some control holds the focus while the field cannot. The
    // composer is called afterwards even if its field is disabled, as long as it is visible. With
    // no focusable control, value(0) is null and the step is skipped.
    if (!composer_->isVisible() || !composer_->field()->isEnabled())
        if (QWidget* first = ReadingOrderFocus::stops(this).value(0)) first->setFocus(Qt::OtherFocusReason);
    if (composer_->isVisible()) composer_->takeKeyboard();
}

void ConversationPage::clearComposerFocus() {
    if (composer_->field()->hasFocus()) composer_->field()->clearFocus();
}

void ConversationPage::refresh() {
    // Named here, so a change of language renames it with the next props.
    if (const QString name = translated("conversation"); accessibleName() != name) setAccessibleName(name);
    const bool dark = props_.isDark;
    const QColor muted = mutedFor(dark);
    const QColor text = dark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A);
    const bool shown = showsConversation();
    // Exactly one of the two is visible, and the early return below leaves the hidden content's
    // widgets with their previous values.
    empty_->setVisible(!shown);
    content_->setVisible(shown);
    if (!shown) {
        // With nothing open there is no visible error line, so the error takes over the empty
        // state's text.
        if (!Read::isBlank(props_.errorMessage))
            empty_->setValues(translated("unable_to_load_workspace"), Read::trimmed(*props_.errorMessage), dark);
        else
            empty_->setValues(translated("no_conversation_selected"), translated("workspace_no_conversation_subtitle"), dark);
        // paintedDark_ starts without a value, which equals neither theme, so the first pass
        // always repaints. The explicit update() is needed because the page paints the pattern
        // itself.
        if (dark != paintedDark_) {
            paintedDark_ = dark;
            update();
        }
        return;
    }
    const std::optional<ChatConversationDetails>& c = props_.conversation;

    // Header.
    const QString name = c ? c->name() : QStringLiteral("Messenger");
    back_->setValues({AppIconGlyph::arrowBack, dark, true, translated("back_to_chats"), false});
    back_->setVisible(props_.showBackButton);
    searchShortcut_->setEnabled(props_.showBackButton);
    // While a first load runs without a conversation, the title shows the prompt to select one.
    retext(title_, c ? c->name() : translated("select_a_conversation"));
    // Names in another script than the interface still start at the avatar.
    const Qt::Alignment leading =
        Qt::AlignAbsolute | Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // The side was already chosen from the layout direction, and AlignAbsolute stops Qt from
    // mirroring it again: right to left, a plain AlignRight would end up on the left.
    if (title_->alignment() != leading) title_->setAlignment(leading);
    restyle(title_, QStringLiteral("color: %1; font-weight: 700; font-size: 16px;").arg(text.name()));
    retext(presence_, c ? ConversationListTexts::localizedPresenceLabel(c->presenceLabel()) : QString());
    restyle(presence_, QStringLiteral("color: %1; font-size: 12px;").arg(muted.name()));
    const bool presence = c && c->hasPresence();
    presenceDot_->setVisible(presence);
    QColor dot = c && c->userIsOnline() ? QColor(0xFF22C55E) : muted;
    // Offline, or with no conversation, the dot is the muted colour at 55 percent opacity.
    if (!(c && c->userIsOnline())) dot.setAlphaF(0.55);
    presenceDot_->setColor(dot);
    search_->setValues({AppIconGlyph::search, dark, false, translated("search_in_chat"), false});
    const bool pinned = c && c->isPinned();
    const bool canPin = c && !Read::isBlank(c->conversationId()) && !props_.isUpdatingPin;
    // The label names what a tap will do, while the last value carries the present state: a pinned
    // conversation offers to unpin.
    pin_->setValues({AppIconGlyph::pin, dark, canPin, translated(pinned ? "unpin_conversation" : "pin_conversation"), pinned});
    // Unlike pinning, calling does not ask for a conversation id; it needs an unblocked
    // conversation and no call already starting.
    const bool canCall = c && !c->isBlocked() && !props_.isStartingCall;
    audio_->setValues({AppIconGlyph::call, dark, canCall, translated("audio_call"), false});
    video_->setValues({AppIconGlyph::videoCall, dark, canCall, translated("video_call"), false});
    const bool menuBusy = props_.isUpdatingPin || props_.isUpdatingArchive || props_.isDeletingConversation;
    // Only an open conversation is required here, so the menu, and contact info in it, stays
    // reachable while a pin, archive or delete request runs.
    more_->setValues({AppIconGlyph::more, dark, c.has_value(), translated("more_actions"), menuBusy});
    layoutHeader();

    // Messages.
    if (props_.isLoading) {
        // Loading is tested first because the conversation may still be missing. Past this branch
        // the page is shown without loading, which means that a conversation exists and c can be
        // dereferenced.
        area_->setCurrentIndex(0);
    } else if (c->messages().isEmpty()) {
        noMessages_->setValues(translated("no_messages_yet"), translated("conversation_exists_no_messages"), dark);
        area_->setCurrentIndex(1);
    } else {
        area_->setCurrentIndex(2);
    }
    list_->setLook({dark, layoutDirection()});
    list_->setReactionTypes(props_.reactionTypes);
    list_->setNow(props_.now);
    if (c) {
        // The user id keeps conversations without an id apart. User 7 gives "/7" before there is
        // an id and "12/7" once it is 12, and that change counts as a switch too.
        const QString id = c->conversationId() + QLatin1Char('/') + c->userId();
        const bool switched = id != shownConversationId_;
        // Not cleared when the conversation closes, so opening the same one again is no switch and
        // does not force a scroll.
        shownConversationId_ = id;
        model_->setMessages(c->messages(), props_.viewerUserId);
        model_->setTopRow(MessageListModel::topRowFor(props_.hasMoreMessages, props_.isLoadingOlderMessages));
        // Comes after the model is filled, since the newest row has to exist first. Updates to the
        // same conversation skip it, so they do not pull a reader away from older messages.
        if (switched) list_->scrollToNewest();
    }

    // Editing banner.
    banner_->setVisible(props_.editingMessage.has_value());
    if (props_.editingMessage) {
        const ChatMessage& editing = *props_.editingMessage;
        const QString shownText = Read::isBlank(editing.message())
                                      ? ConversationListTexts::localizedPreviewText(editing.displayMessage())
                                      : editing.message();
        retext(banner_->findChild<QLabel*>(QStringLiteral("editingHeading")), translated("editing_message"));
        // simplified() turns line breaks into spaces, so the quote stays on one line. 140 pixels
        // are set aside from the page's width, with a floor of 80: a 600-pixel page leaves 460,
        // while a 200-pixel one would leave 60 and gets 80.
        retext(bannerText_, bannerText_->fontMetrics().elidedText(shownText.simplified(), Qt::ElideRight, std::max(80, width() - 140)));
        restyle(bannerText_, QStringLiteral("color: %1;").arg(text.name()));
        const QString primary = AppColors::messengerAccentFor(dark).name();
        // The selector limits the border to the box; a bare rule would be inherited by the labels
        // inside and outline them too.
        restyle(banner_->findChild<QWidget*>(QStringLiteral("editingBannerBox")), QStringLiteral("#editingBannerBox { border: 1px solid %1; border-radius: 18px; }").arg(borderFor(dark).name()));
        restyle(banner_->findChild<QWidget*>(QStringLiteral("editingBar")), QStringLiteral("background: %1; border-radius: 2px;").arg(primary));
        restyle(banner_->findChild<QLabel*>(QStringLiteral("editingHeading")), QStringLiteral("color: %1; font-weight: 700;").arg(primary));
        bannerClose_->setValues({AppIconGlyph::close, dark, true, translated("cancel_editing"), false});
    }

    MessageComposer::Values composer;
    composer.isDark = dark;
    // Passed on even when empty, as it is during a first load, so the composer has to handle a
    // missing conversation.
    composer.inputs.conversation = c;
    composer.inputs.isEditing = props_.editingMessage.has_value();
    composer.inputs.isSending = props_.isSendingMessage;
    composer.inputs.isUploading = props_.isUploadingAttachment;
    composer.inputs.isRecording = props_.isRecordingVoiceNote;
    composer.inputs.isMicrophoneWaiting = props_.isMicrophoneWaiting;
    composer.text = props_.composerText;
    composer.recordingDuration = props_.recordingDuration;
    composer.stickerCatalog = props_.stickerCatalog;
    composer.isLoadingStickers = props_.isLoadingStickers;
    composer.stickerError = props_.stickersErrorMessage;
    composer_->setValues(composer);

    const bool hasError = !Read::isBlank(props_.errorMessage);
    // Every update hands the error in again; only a new one is read out.
    const bool freshError = hasError && (error_->isHidden() || error_->text() != *props_.errorMessage);
    // Has to follow the comparison above, which would otherwise always find equal texts, and to
    // precede the call that reads the label out. An unchanged error reaches neither branch below
    // and simply stays visible.
    retext(error_, props_.errorMessage.value_or(QString()));
    if (freshError) SpokenNotice::say(error_);
    else if (!hasError) error_->hide();
    restyle(error_, QStringLiteral("color: #EF4444; font-size: 12px; font-weight: 600;"));
    if (dark != paintedDark_) {
        paintedDark_ = dark;
        spinner_->setColor(AppColors::messengerAccentFor(dark));
        update();
    }
}

void ConversationPage::layoutHeader() {
    // The insets on both sides are taken off first, so a 400-pixel page is judged by 360.
    const ConversationHeaderLayout layout = ConversationHeaderLayout::forInnerWidth(width() - 2 * sideInset);
    const std::optional<ChatConversationDetails>& c = props_.conversation;
    const QString name = c ? c->name() : QStringLiteral("Messenger");
    MessengerAvatarValues avatar;
    avatar.name = name;
    avatar.size = layout.avatarSize;
    // The colour is derived from the name, so a conversation keeps it from one refresh to the next
    // until it is renamed.
    avatar.accent = messengerAccentFromSeed(name);
    avatar.showOnline = c && c->showOnlineIndicator();
    avatar.isGroup = c && c->multipleRecipients();
    avatar.imageUrl = c ? c->picture() : QString();
    avatar_->setValues(avatar, props_.isDark);
    avatar_->setFixedSize(layout.avatarSize, layout.avatarSize);
    avatar_->setVisible(layout.showsAvatar);
    search_->setVisible(layout.showsSearch);
    // These three come and go together. The more button is left out, which keeps pinning within
    // reach when the header is narrow.
    for (MessengerActionIcon* button : {pin_, audio_, video_}) button->setVisible(layout.showsPinAndCalls);
    // Setting the spacing invalidates the layout, and this runs on every resize, so an equal value
    // is skipped.
    if (auto* row = qobject_cast<QHBoxLayout*>(header_->layout()); row && row->spacing() != layout.buttonGap)
        row->setSpacing(layout.buttonGap);
}

void ConversationPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the content box, so it would keep its old size without this.
    content_->setGeometry(rect());
    // The size has to be settled before the move that centres it: 300 wide in an 800-pixel page
    // gives x = 250.
    empty_->adjustSize();
    empty_->move((width() - empty_->width()) / 2, (height() - empty_->height()) / 2);
    layoutHeader();
}

void ConversationPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The title's alignment and the list's look are worked out from the direction in refresh(), so
    // Qt's own mirroring does not cover them.
    if (event->type() == QEvent::LayoutDirectionChange) refresh();
}

// The pattern repeats every 92 across and every two rows (156) down, so one period of it is all
// the page keeps, drawn tiled; a copy of the whole page would cost megabytes. Only the first
// column differs from the period, having no cells to its left, and is kept apart.
QPixmap ConversationPage::patternTile(bool dark, bool firstColumn) {
    QPixmap tile(patternPeriod);
    // A new pixmap holds undefined pixels; clearing it to transparent also lets the page's
    // background show between the strokes.
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    QColor stroke = dark ? QColor(255, 255, 255) : QColor(0xFFD7DFEC);
    stroke.setAlphaF(dark ? 0.026 : 0.42);
    p.setPen(QPen(stroke, 1));
    p.setBrush(Qt::NoBrush);
    // Every cell whose drawing reaches into the period: a cell spans 30 to its left, 66 to its
    // right, 10 above and 38 below its origin.
    for (int k = -1; k <= 2; ++k) {
        // Rows 0 and 1 have their origins at 20 and 98 and cover 10 to 58 and 88 to 136, so no
        // shape is cut by the tile's top or bottom edge.
        const qreal y = 20 + 78.0 * k;
        // Written as "not zero" because -1 % 2 is -1 in C++; a test for 1 would treat row -1 as
        // even.
        const bool odd = k % 2 != 0;
        // In an odd row the cell at x = 64 runs on to 130, beyond the 92-pixel tile. The cell at j
        // = -1, with x = -28, draws the missing 0 to 38 for the next tile. The first column starts
        // at j = 0, so it lacks that remainder.
        for (int j = firstColumn ? 0 : -2; j <= 1; ++j) {
            const qreal x = 22 + 92.0 * j;
            const qreal ox = odd ? x + 42 : x;
            p.drawEllipse(QPointF(ox, y), 10, 10);
            p.drawRoundedRect(QRectF(QPointF(ox + 24, y + 8), QPointF(ox + 52, y + 26)), 6, 6);
            p.drawLine(QPointF(ox - 30, y + 28), QPointF(ox - 12, y + 14));
            p.drawLine(QPointF(ox - 12, y + 14), QPointF(ox - 4, y + 32));
            p.drawEllipse(QPointF(ox + 62, y + 34), 4, 4);
        }
    }
    return tile;
}

// Depth is rounded up to whole bytes, and the product is widened before it can overflow. At 32
// bits a tile takes 92 * 156 * 4 = 57408 bytes, so both take 114816. Before the first paint both
// pixmaps are null and the result is 0.
qint64 ConversationPage::keptPatternBytes() const {
    const auto bytes = [](const QPixmap& pixmap) {
        return qint64(pixmap.width()) * pixmap.height() * ((pixmap.depth() + 7) / 8);
    };
    return bytes(pattern_) + bytes(patternFirstColumn_);
}

void ConversationPage::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const bool dark = props_.isDark;
    const int top = showsConversation() ? headerHeight : 0;
    // Both tiles are redrawn together, on the first paint and after a theme change, so they always
    // share one theme.
    if (pattern_.isNull() || patternDark_ != dark) {
        pattern_ = patternTile(dark, false);
        patternFirstColumn_ = patternTile(dark, true);
        patternDark_ = dark;
    }
    const QRect target(0, top, width(), height() - top);
    // Only the exposed part is painted, and never the area behind the header.
    const QRect dirty = event->rect() & target;
    const int periodW = patternPeriod.width(), periodH = patternPeriod.height();
    // The offset is where in the period the part's top-left corner falls.
    const auto tile = [&](const QRect& part, const QPixmap& pixmap) {
        // The offset keeps partial repaints in step with what is already on screen. With top at
        // 70, a part starting at (200, 300) begins at 200 % 92 = 16 across and 230 % 156 = 74 down
        // in the tile.
        if (!part.isEmpty()) p.drawTiledPixmap(part, pixmap, QPoint(part.left() % periodW, (part.top() - top) % periodH));
    };
    tile(dirty & QRect(0, top, periodW, target.height()), patternFirstColumn_);
    // A page narrower than one period has nothing right of the first column: at 60 wide the
    // difference is -32, which becomes 0, and the empty part is skipped.
    tile(dirty & QRect(periodW, top, qMax(0, target.width() - periodW), target.height()), pattern_);
    if (showsConversation()) {
        p.setPen(QPen(borderFor(dark), 1));
        // Half a pixel up puts the line in the middle of row 69, the last row of the 70-pixel
        // header, so it does not spill into the pattern.
        p.drawLine(QPointF(0, headerHeight - 0.5), QPointF(width(), headerHeight - 0.5));
    }
}

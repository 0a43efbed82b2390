/*
 * Draws the settings page from a set of props: tiles that choose a section and, beside or under
 * them, that section's content. setProps() compares new props with the old, then keeps the
 * widgets, refreshes the device controls in place, or calls rebuild(), which replaces the content
 * through buildSection(). A tile click, a new locale and entering the page again lead to rebuild()
 * as well, while the controls' actions leave as signals. dropdowns_ and notice_ point into the
 * current content, so they have to be renewed together with it.
 */
#include "features/messenger/presentation/settings/audio_settings_page.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include "features/messenger/presentation/shared/drag_scroll_filter.h"
#include <QScrollBar>
#include <QShowEvent>

#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/settings/blocked_user_tile.h"
#include "features/messenger/presentation/settings/device_dropdown.h"
#include "features/messenger/presentation/settings/language_chip.h"
#include "features/messenger/presentation/settings/settings_button.h"
#include "features/messenger/presentation/settings/settings_card.h"
#include "features/messenger/presentation/settings/settings_notice.h"
#include "features/messenger/presentation/settings/settings_section_tile.h"
#include "features/messenger/presentation/shared/flow_layout.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

namespace {

using Rules = AudioSettingsRules;
using Kind = AudioSettingsRules::DeviceKind;

QString textOf(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

constexpr int tileColumnWidth = 270;
// The strip's height applies when the tiles lie along the top; in the column the width above is
// fixed instead and the height is free.
constexpr int tileStripHeight = 88;
constexpr int stripTileWidth = 220;

// The reference points into `props`, so it is good only while that object lives and is not
// assigned anew.
const QList<WorkspaceDevice>& devicesOf(const AudioSettingsPageProps& props, Kind kind) {
    switch (kind) {
    case Kind::voiceNoteInput: return props.voiceNoteInputDevices;
    case Kind::callInput: return props.callInputDevices;
    case Kind::callOutput: return props.callOutputDevices;
    case Kind::callCamera: return props.callCameraDevices;
    }
    // Reached only by a value outside the enum; it gives the function a result on every path.
    return props.voiceNoteInputDevices;
}

// Goes with devicesOf(): both have to map a kind to the same device, or a drop-down would offer
// one device's list with another's choice.
const QString& storedIdOf(const AudioSettingsPageProps& props, Kind kind) {
    switch (kind) {
    case Kind::voiceNoteInput: return props.voiceNoteInputDeviceId;
    case Kind::callInput: return props.callInputDeviceId;
    case Kind::callOutput: return props.callOutputDeviceId;
    case Kind::callCamera: return props.callCameraDeviceId;
    }
    return props.voiceNoteInputDeviceId;
}

// Whether the shown device section has any device to report.
bool anyDeviceIn(const AudioSettingsPageProps& props, AudioSettingsRules::Section section) {
    if (section == AudioSettingsRules::Section::voiceNotes) return !props.voiceNoteInputDevices.isEmpty();
    // A section other than voice notes is judged by the call lists, and one device of any kind is
    // enough: a camera alone, without microphone or speaker, gives true.
    return !props.callInputDevices.isEmpty() || !props.callOutputDevices.isEmpty() || !props.callCameraDevices.isEmpty();
}

QScrollArea* plainScrollArea() {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return area;
}

// Null widgets are skipped. The box has to keep a QVBoxLayout of its own: buildSection() inserts
// the error notice at its top, and updateDevicesInPlace() swaps the device notice in it.
QWidget* column(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    for (QWidget* widget : widgets)
        if (widget) layout->addWidget(widget);
    // Takes up the spare height, so the cards stay at the top in their own height instead of being
    // stretched.
    layout->addStretch(1);
    return box;
}

}  // namespace

// The tiles must exist before applyLayout() sizes them and rebuild() gives them their texts. That
// first rebuild runs on default props, so the page has content before setProps() is called, and
// built_ is already true by then.
AudioSettingsPage::AudioSettingsPage(QWidget* parent)
    : QWidget(parent), heading_(new QLabel), intro_(new QLabel), body_(new QBoxLayout(QBoxLayout::LeftToRight)),
      tileScroll_(plainScrollArea()), tileStrip_(new QWidget), tileLayout_(new QBoxLayout(QBoxLayout::TopToBottom)),
      contentScroll_(plainScrollArea()) {
    setObjectName(QStringLiteral("audioSettingsPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    root->setSpacing(6);
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.9);
    heading_->setFont(big);
    intro_->setWordWrap(true);
    root->addWidget(heading_);
    root->addWidget(intro_);
    root->addSpacing(18);
    root->addLayout(body_, 1);

    tileStrip_->setAutoFillBackground(false);
    tileStrip_->setLayout(tileLayout_);
    tileLayout_->setContentsMargins(0, 0, 0, 0);
    tileLayout_->setSpacing(10);
    // tiles_ takes the order of Rules::sections(). rebuild() pairs the two by index and tile()
    // uses the section's enum value as the index, so the table and the enum have to stay in the
    // same order.
    for (const Rules::SectionData& data : Rules::sections()) {
        auto* tile = new SettingsSectionTile(data.icon);
        tile->setObjectName(QStringLiteral("section:") + data.titleKey);
        const Section section = data.section;
        connect(tile, &QAbstractButton::clicked, this, [this, section] { selectSection(section); });
        tiles_.append(tile);
        tileLayout_->addWidget(tile);
    }
    tileLayout_->addStretch(1);
    tileScroll_->setWidget(tileStrip_);
    // As a strip along the top (narrow windows) the ordinary wheel scrolls it sideways, and a
    // drag moves it; in the column the wheel scrolls the column as usual.
    auto* drag = new DragScrollFilter(tileScroll_);
    for (SettingsSectionTile* tile : tiles_) drag->watch(tile);
    tileStrip_->setAutoFillBackground(false);
    tileScroll_->viewport()->setAutoFillBackground(false);
    contentScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->addWidget(tileScroll_);
    body_->addWidget(contentScroll_, 1);
    applyLayout();
    rebuild();
    // Translated texts are read while building, so a new locale needs a full pass even when the
    // props stay equal.
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, [this] { rebuild(); });
}

void AudioSettingsPage::setProps(const AudioSettingsPageProps& props) {
    if (built_ && props == props_) return;
    // A theme change recolours the page throughout, so it rules out both shortcuts below.
    const bool sameLook = built_ && props.isDark == props_.isDark;
    // The comparisons need the old props and therefore stand before the assignment.
    const bool sameSection = sameLook && Rules::sectionShowsSame(current_, props_, props);
    const bool sameError = props.errorMessage == props_.errorMessage;
    // A failure belongs to the section it happened in, the one on screen when it came.
    if (!sameError && props.errorMessage) errorSection_ = current_;
    props_ = props;
    // updateDevicesInPlace() reads the new values from props_, so it can only run after the
    // assignment. It is tried only with an unchanged error, because the error notice is added and
    // removed by a rebuild alone.
    if (sameSection || (sameLook && sameError && updateDevicesInPlace())) return;
    rebuild();
}

// Gives false when the content has no device controls, which rebuild() marks with an empty
// dropdowns_ and a null notice_; the caller then rebuilds. On true, the card and its drop-downs
// are the same widgets as before and only the notice is new.
bool AudioSettingsPage::updateDevicesInPlace() {
    if (dropdowns_.isEmpty() || !notice_) return false;
    for (DeviceDropdown* dropdown : std::as_const(dropdowns_))
        dropdown->setValues(devicesOf(props_, dropdown->kind()), storedIdOf(props_, dropdown->kind()),
                            props_.isLoadingDevices);
    // deviceStatusNotice() overwrites notice_, so the old pointer has to be taken first.
    QWidget* old = notice_;
    QWidget* fresh = deviceStatusNotice();
    // replaceWidget() returns the old layout item, which now belongs to the caller. Deleting it
    // frees the item only; the old widget is dealt with below.
    delete content_->layout()->replaceWidget(old, fresh);
    // Out of the page at once, deleted later: its refresh button may be what led here.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    return true;
}

void AudioSettingsPage::selectSection(Section section) {
    if (section == current_) return;
    current_ = section;
    // The keyboard goes with the choice: a ring left on the tile before would make two look
    // chosen.
    auto* focused = qobject_cast<SettingsSectionTile*>(QApplication::focusWidget());
    // Moves the focus only when it sits on another tile of this page; contains() leaves out tiles
    // of the same class elsewhere. Focus inside the content is handled by rebuild().
    if (focused && focused != tile(section) && tiles_.contains(focused)) tile(section)->setFocus(Qt::OtherFocusReason);
    rebuild();
}

void AudioSettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void AudioSettingsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Leaving the section (not a minimised window) starts it afresh next time.
    if (!event->spontaneous()) reenter_ = true;
}

void AudioSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // leaves the section alone. Before the first hide reenter_ is false, so a section chosen ahead
    // of the first show is kept too.
    if (!reenter_ || event->spontaneous()) return;
    reenter_ = false;
    // A page left on the language section comes back at permissions with one rebuild; a page left
    // at permissions keeps its widgets.
    if (current_ != Section::permissions) {
        current_ = Section::permissions;
        rebuild();
    }
}

void AudioSettingsPage::applyLayout() {
    // The rule is given the width between the margins: a page 900 wide is judged by 900 - 48 =
    // 852.
    const bool side = Rules::usesSideBySideLayout(width() - 2 * pageMargin);
    // sideBySide_ starts as true, so by itself it would make the first call on a wide page look
    // already done. The property records that the sizes have been set at least once.
    if (side == sideBySide_ && tileScroll_->property("arranged").toBool()) return;
    sideBySide_ = side;
    tileScroll_->setProperty("arranged", true);
    body_->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    body_->setSpacing(side ? 18 : 14);
    tileLayout_->setDirection(side ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (side) {
        // setFixedHeight() sets both minimum and maximum, so what the strip fixed has to be
        // released here. Without these two lines a page widened from strip to column would keep
        // its tile area 88 high. The other branch releases the column's width in the same way.
        tileScroll_->setMinimumHeight(0);
        tileScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
        tileScroll_->setFixedWidth(tileColumnWidth);
        tileScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tileScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        tileScroll_->setMinimumWidth(0);
        tileScroll_->setMaximumWidth(QWIDGETSIZE_MAX);
        tileScroll_->setFixedHeight(tileStripHeight);
        tileScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        tileScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    for (SettingsSectionTile* tile : tiles_) {
        if (side) {
            // Frees the 220 width of the strip, so that the tile can fill the column.
            tile->setMinimumWidth(0);
            tile->setMaximumWidth(QWIDGETSIZE_MAX);
            tile->setFixedHeight(76);
        } else {
            tile->setFixedWidth(stripTileWidth);
            // 88 - 14 = 74, which leaves 14 of the strip's height beyond the tile, enough for the
            // 8 pixel horizontal scroll bar styled in rebuild().
            tile->setFixedHeight(tileStripHeight - 14);
        }
    }
}

// Restyles the heading and tiles, then replaces the content. The order matters: focus and scroll
// offset are read while the old content is still in place, the new content is built and swapped
// in, and only then are both restored.
void AudioSettingsPage::rebuild() {
    built_ = true;
    ++rebuilds_;
    const bool dark = props_.isDark;
    heading_->setText(textOf("settings"));
    heading_->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(dark).name()));
    intro_->setText(textOf("settings_intro"));
    tileScroll_->setAccessibleName(textOf("settings"));
    contentScroll_->setAccessibleName(textOf("details"));
    intro_->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(dark).name()));
    QColor handle = AppNeutralColors::mutedText(dark);
    // The handle is translucent, so its name is written as #AARRGGBB below; the plain name() would
    // drop the alpha.
    handle.setAlphaF(0.35);
    const QString bar = TransparentScrollArea::scrollBarStyle(dark)
        + QStringLiteral("QScrollBar:horizontal { height: 8px; background: transparent; margin: 2px; }"
                         "QScrollBar::handle:horizontal { background: %1; border-radius: 2px; min-width: 28px; }"
                         "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
                         "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
              .arg(handle.name(QColor::HexArgb));
    // A new style sheet replaces the one before it, so the transparent background from
    // plainScrollArea() has to be repeated here with the bars.
    tileScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") + bar);
    contentScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") + bar);
    for (int i = 0; i < tiles_.size(); ++i) {
        const Rules::SectionData& data = Rules::sections().at(i);
        tiles_[i]->setTexts(AppTranslations::text(data.titleKey), AppTranslations::text(data.subtitleKey));
        tiles_[i]->setDark(dark);
        tiles_[i]->setCurrent(data.section == current_);
    }
    // The strip keeps the current tile in sight.
    tileScroll_->ensureWidgetVisible(tile(current_), 0, 0);

    // The focused control is made anew; keep the keyboard where it was, and the scroll offset.
    QString focusedName;
    bool focusInContent = false;
    if (QWidget* focused = QApplication::focusWidget(); focused && content_ && content_->isAncestorOf(focused)) {
        focusedName = focused->objectName();
        focusInContent = true;
    }
    const int scroll = contentScroll_->verticalScrollBar()->value();
    // current_ may already name the new section at this point, so the old content carries its own
    // section number. If they match, this is a refresh and the offset is put back; a newly chosen
    // section does not take over the offset of the one before.
    const bool sameSection = content_ && content_->property("section").toInt() == static_cast<int>(current_);
    // Cleared before buildSection(), which fills both again for a device section. For other
    // sections they must stay empty, or updateDevicesInPlace() would work on widgets that are
    // about to be deleted.
    dropdowns_.clear();
    notice_ = nullptr;
    QWidget* next = buildSection();
    next->setProperty("section", static_cast<int>(current_));
    // setWidget() deletes the widget it finds, so the old one is taken out first and deleted later
    // by the event loop: a click on a control inside it may have led to this rebuild.
    if (QWidget* old = contentScroll_->takeWidget()) old->deleteLater();
    contentScroll_->setWidget(next);
    // setWidget turns the content's own fill on.
    next->setAutoFillBackground(false);
    contentScroll_->viewport()->setAutoFillBackground(false);
    content_ = next;
    if (sameSection) contentScroll_->verticalScrollBar()->setValue(scroll);
    if (focusInContent) {
        // Focus is carried over by object name, so a control that should keep it needs the same
        // name in both builds, such as "refresh" or "language:" with the code. If "retry" had the
        // focus and the loading view follows, no such button is found and the section's tile takes
        // the focus.
        auto* again = focusedName.isEmpty() ? nullptr : next->findChild<QWidget*>(focusedName);
        // When it is gone (the last blocked member unblocked), the section's tile: a control
        // that is seen and says where the member is.
        if (again && again->isEnabled() && !again->isHidden()) again->setFocus();
        else if (SettingsSectionTile* here = tile(current_)) here->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* AudioSettingsPage::buildSection() {
    QWidget* section = nullptr;
    switch (current_) {
    case Section::permissions: section = buildPermissions(); break;
    // This section and the next return early and so do not pass the notice below; blocked users
    // draw their own error from blockedUsersError().
    case Section::language: return buildLanguage();
    case Section::blockedUsers: return buildBlockedUsers();
    case Section::voiceNotes: section = buildVoiceNotes(); break;
    case Section::callDevices: section = buildCallDevices(); break;
    }
    // A failed device, permission or sound-settings action stays in sight where it happened.
    auto* layout = section ? qobject_cast<QVBoxLayout*>(section->layout()) : nullptr;
    // The message must exist and belong to the section being built. After a failure in call
    // devices, voice notes shows no notice, and going back shows it again while the message is
    // still in the props.
    if (layout && props_.errorMessage && errorSection_ == current_) {
        auto* notice = new SettingsNotice(AppIconGlyph::warning, *props_.errorMessage, props_.isDark);
        notice->setObjectName(QStringLiteral("settingsErrorNotice"));
        layout->insertWidget(0, notice);
    }
    // rebuild() uses the result without a null check, so a value outside the enum gets an empty
    // widget.
    return section ? section : new QWidget;
}

QWidget* AudioSettingsPage::buildPermissions() {
    const bool dark = props_.isDark;
    auto* card = new SettingsCard(textOf("permissions"), textOf("permissions_subtitle"), dark);
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 10, 10);
    // The key serves as both the label's translation key and the button's object name. A further
    // permission button takes one more row and a signal without arguments.
    struct Row {
        const char* key;
        AppIconGlyph glyph;
        void (AudioSettingsPage::*signal)();
    };
    const Row rows[] = {
        {"microphone_permission", AppIconGlyph::microphone, &AudioSettingsPage::openMicrophoneSettingsRequested},
        {"camera_permission", AppIconGlyph::videoCall, &AudioSettingsPage::openCameraSettingsRequested},
        {"notification_permission", AppIconGlyph::bell, &AudioSettingsPage::openNotificationSettingsRequested},
        {"sound_settings", AppIconGlyph::speaker, &AudioSettingsPage::openSoundSettingsRequested},
    };
    for (const Row& row : rows) {
        auto* button = new SettingsButton(SettingsButton::Style::outlined, textOf(row.key), row.glyph, dark);
        button->setObjectName(QString::fromLatin1(row.key));
        connect(button, &QPushButton::clicked, this, row.signal);
        flow->addWidget(button);
    }
    card->content()->addWidget(buttons);
    return column({card});
}

QWidget* AudioSettingsPage::buildLanguage() {
    const bool dark = props_.isDark;
    auto* card = new SettingsCard(textOf("choose_language"), textOf("language_section_subtitle"), dark);
    const AppLanguageOption current = AppTranslations::languageForLocale(props_.locale);
    auto* line = new QLabel(textOf("current_language") + QStringLiteral(": ") + current.nativeName);
    line->setObjectName(QStringLiteral("currentLanguage"));
    line->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppNeutralColors::strongText(dark).name()));
    card->content()->addWidget(line);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 10, 10);
    for (const AppLanguageOption& option : AppTranslations::supportedLanguages()) {
        // The current chip is decided from the props' locale. A click only emits localeChanged(),
        // so the mark made here moves once new props lead to a rebuild.
        auto* chip = new LanguageChip(option.code, option.nativeName, option.code == current.code, dark);
        chip->setObjectName(QStringLiteral("language:") + option.code);
        // Copied, because `option` is gone by the time the chip is clicked.
        const AppLocale locale = option.locale;
        connect(chip, &QAbstractButton::clicked, this, [this, locale] { Q_EMIT localeChanged(locale); });
        flow->addWidget(chip);
    }
    card->content()->addWidget(chips);
    return column({card});
}

QWidget* AudioSettingsPage::buildBlockedUsers() {
    const bool dark = props_.isDark;
    auto* card = new SettingsCard(textOf("blocked_users"), textOf("blocked_users_subtitle"), dark);
    QVBoxLayout* content = card->content();
    const std::optional<QString> error = Rules::blockedUsersError(props_);
    // Retry and refresh differ only in text and glyph; both ask for the first page again.
    const auto retryButton = [this, dark](const char* key, AppIconGlyph glyph) {
        auto* button = new SettingsButton(SettingsButton::Style::outlined, textOf(key), glyph, dark);
        button->setObjectName(QString::fromLatin1(key));
        connect(button, &QPushButton::clicked, this, &AudioSettingsPage::reloadBlockedUsersRequested);
        return button;
    };
    switch (Rules::blockedUsersView(props_)) {
    case Rules::BlockedUsersView::loading: {
        auto* box = new QWidget;
        box->setFixedHeight(96);
        auto* centre = new QHBoxLayout(box);
        auto* spinner = new CircularProgressIndicator(nullptr, 28);
        spinner->setObjectName(QStringLiteral("blockedUsersLoading"));
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        content->addWidget(box);
        break;
    }
    case Rules::BlockedUsersView::error: {
        // blockedUsersView() may choose this view only when blockedUsersError() has a value, since
        // it is read here directly.
        content->addWidget(new SettingsNotice(AppIconGlyph::warning, *error, dark));
        auto* row = new QHBoxLayout;
        row->addWidget(retryButton("retry", AppIconGlyph::refresh));
        row->addStretch(1);
        content->addLayout(row);
        break;
    }
    case Rules::BlockedUsersView::empty:
        content->addWidget(new SettingsNotice(AppIconGlyph::blocked, textOf("no_blocked_users_yet"), dark));
        break;
    case Rules::BlockedUsersView::list: {
        auto* list = new QVBoxLayout;
        list->setSpacing(10);
        for (const ChatBlockedUser& user : props_.blockedUsers) {
            // The listed id is trimmed and the one in the props is not, so unblockingUserId has to
            // arrive trimmed: a listed " 7 " matches "7".
            const bool unblocking = props_.unblockingUserId && *props_.unblockingUserId == user.userId().trimmed();
            auto* tile = new BlockedUserTile(user, unblocking, dark);
            connect(tile, &BlockedUserTile::unblockRequested, this, &AudioSettingsPage::unblockUserRequested);
            list->addWidget(tile);
        }
        content->addLayout(list);
        // An error can come together with members already listed; it then stands under them
        // instead of taking their place.
        if (error) content->addWidget(new SettingsNotice(AppIconGlyph::warning, *error, dark));
        auto* row = new QHBoxLayout;
        SettingsButton* refresh = retryButton("refresh", AppIconGlyph::refresh);
        // Disabled while loading, so a second click cannot ask again. If it had the focus, the
        // rebuild in that state finds it disabled and moves the focus to the section's tile.
        refresh->setEnabled(!props_.isLoadingBlockedUsers);
        row->addWidget(refresh);
        row->addStretch(1);
        if (props_.blockedUsersHasMore) {
            auto* more = new SettingsButton(SettingsButton::Style::tonal, textOf("load_more"), AppIconGlyph::expandMore, dark);
            more->setObjectName(QStringLiteral("load_more"));
            more->setBusy(props_.isLoadingMoreBlockedUsers);
            more->setEnabled(!props_.isLoadingMoreBlockedUsers);
            connect(more, &QPushButton::clicked, this, &AudioSettingsPage::loadMoreBlockedUsersRequested);
            row->addWidget(more);
        }
        content->addLayout(row);
        if (const std::optional<QString> count = Rules::blockedUsersCountLine(props_)) {
            auto* line = new QLabel(*count);
            line->setObjectName(QStringLiteral("blockedUsersCount"));
            line->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(dark).name()));
            content->addWidget(line);
        }
        break;
    }
    }
    return column({card});
}

// Also stores the notice in notice_, where updateDevicesInPlace() finds it for the next swap. The
// caller has to put the result into the content's layout, as the swap searches there.
QWidget* AudioSettingsPage::deviceStatusNotice() {
    const bool dark = props_.isDark;
    SettingsNotice* notice = nullptr;
    // Asked for the current section alone, so voice notes with a microphone listed and call
    // devices with none are judged separately.
    switch (Rules::deviceNotice(props_.isLoadingDevices, anyDeviceIn(props_, current_))) {
    case Rules::DeviceNotice::refreshing:
        notice = new SettingsNotice(std::nullopt, textOf("refreshing_desktop_devices"), dark);
        break;
    case Rules::DeviceNotice::available:
        notice = new SettingsNotice(AppIconGlyph::checkCircle, textOf("desktop_devices_available"), dark,
                                    QColor(0xFF22C55E));
        break;
    case Rules::DeviceNotice::missing:
        notice = new SettingsNotice(AppIconGlyph::warning, textOf("no_desktop_devices_detected"), dark);
        break;
    }
    notice->setObjectName(QStringLiteral("deviceStatusNotice"));
    auto* refresh =
        new SettingsButton(SettingsButton::Style::tonal, textOf("refresh_devices"), AppIconGlyph::refresh, dark);
    refresh->setObjectName(QStringLiteral("refresh_devices"));
    refresh->setEnabled(!props_.isLoadingDevices);
    connect(refresh, &QPushButton::clicked, this, &AudioSettingsPage::refreshDevicesRequested);
    notice->addTrailing(refresh);
    notice_ = notice;
    return notice;
}

// The caller names the signal that belongs to `kind`. All four signals have the same signature, so
// a wrong pair would compile and report the choice as another device's.
DeviceDropdown* AudioSettingsPage::deviceDropdown(Kind kind, void (AudioSettingsPage::*signal)(const QString&)) {
    auto* dropdown = new DeviceDropdown(kind, devicesOf(props_, kind), storedIdOf(props_, kind), props_.isLoadingDevices,
                                        props_.isDark);
    connect(dropdown, &DeviceDropdown::deviceChosen, this, signal);
    // Listed for later updates in place, which read the kind from the drop-down itself. The list
    // does not own it; the content it is added to does.
    dropdowns_.append(dropdown);
    return dropdown;
}

QWidget* AudioSettingsPage::buildVoiceNotes() {
    auto* card = new SettingsCard(textOf("voice_notes"), textOf("voice_notes_subtitle"), props_.isDark);
    card->content()->addWidget(deviceDropdown(Kind::voiceNoteInput, &AudioSettingsPage::voiceNoteInputDeviceChanged));
    return column({card, deviceStatusNotice()});
}

// The three drop-downs share one notice and one refresh button, but each reports through its own
// signal, so a new camera leaves the microphone and speaker choices untouched.
QWidget* AudioSettingsPage::buildCallDevices() {
    auto* card = new SettingsCard(textOf("call_devices"), textOf("call_devices_subtitle"), props_.isDark);
    card->content()->addWidget(deviceDropdown(Kind::callInput, &AudioSettingsPage::callInputDeviceChanged));
    card->content()->addWidget(deviceDropdown(Kind::callOutput, &AudioSettingsPage::callOutputDeviceChanged));
    card->content()->addWidget(deviceDropdown(Kind::callCamera, &AudioSettingsPage::callCameraDeviceChanged));
    return column({card, deviceStatusNotice()});
}

#include "features/messenger/presentation/contact_info/contact_info_panel.h"

#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/contact_info/info_action_row.h"
#include "features/messenger/presentation/contact_info/panel_section.h"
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

namespace {

QString t(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// The presence line's dot.
class PresenceDot : public QWidget {
public:
    PresenceDot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(rect());
    }

private:
    QColor color_;
};

// One centred line cut with an ellipsis to the width it gets.
class CentredLine : public QLabel {
public:
    CentredLine(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleName(text);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width()));
    }

private:
    QString full_;
};

// Long runs without a blank get places to wrap (zero-width spaces), so one unbroken word of
// another member's text cannot widen the panel past its actions.
QString wrappable(const QString& text) {
    constexpr int run = 24;
    QString out;
    out.reserve(text.size() + text.size() / run);
    int length = 0;
    for (const QChar c : text) {
        length = c.isSpace() ? 0 : length + 1;
        if (length > run && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            length = 1;
        }
        out += c;
    }
    return out;
}

QLabel* coloredLabel(const QString& text, const QColor& color, QWidget* parent, const QString& extra = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; %2").arg(color.name(QColor::HexArgb), extra));
    return label;
}

} // namespace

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
    centring->addStretch(1);
    centring->addWidget(empty_, 0, Qt::AlignHCenter);
    centring->addStretch(2);
    stack_->addWidget(centred);
    stack_->addWidget(scroll_);
    column->addLayout(stack_, 1);

    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, [this] { rebuild(); });
    rebuild();
}

bool ContactInfoPanel::sameView(const ContactInfoPanelProps& a, const ContactInfoPanelProps& b) {
    return a.isDark == b.isDark && a.conversation == b.conversation && a.sharedContent == b.sharedContent &&
           a.isLoadingSharedContent == b.isLoadingSharedContent &&
           a.isLoadingSharedCategory == b.isLoadingSharedCategory &&
           a.sharedContentErrorMessage == b.sharedContentErrorMessage && a.isStartingCall == b.isStartingCall &&
           a.isUpdatingBlock == b.isUpdatingBlock;
}

void ContactInfoPanel::setProps(const ContactInfoPanelProps& props) {
    const bool same = built_ && sameView(props_, props);
    props_ = props;
    if (!same) rebuild();
}

PanelSection* ContactInfoPanel::section(SharedContentCategory category) const { return sections_[int(category)]; }

void ContactInfoPanel::styleHeader() {
    const bool dark = props_.isDark;
    close_->setValues({AppIconGlyph::close, dark, true, t("close"), false});
    auto* icon = header_->findChild<QLabel*>(QStringLiteral("headerIcon"));
    icon->setPixmap(AppIcon::pixmap(AppIconGlyph::person, 20, AppNeutralColors::mutedText(dark), devicePixelRatioF()));
    auto* title = header_->findChild<ElidedLabel*>(QStringLiteral("headerTitle"));
    title->setFullText(t("contact_info"));
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 17px;")
                             .arg(AppNeutralColors::strongText(dark).name()));
}

void ContactInfoPanel::rebuild() {
    built_ = true;
    ++builds_;
    styleHeader();
    actions_ = nullptr;
    for (PanelSection*& s : sections_) s = nullptr;
    if (!props_.conversation) {
        empty_->setValues(t("no_contact_selected"), t("select_contact_details"), props_.isDark);
        stack_->setCurrentIndex(0);
        if (body_) body_->deleteLater();
        body_ = nullptr;
        return;
    }
    const int scrolled = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    QWidget* old = scroll_->takeWidget();
    if (old) old->deleteLater();
    body_ = buildBody();
    static_cast<TransparentScrollArea*>(scroll_)->setContent(body_);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }") +
                           TransparentScrollArea::scrollBarStyle(props_.isDark));
    stack_->setCurrentIndex(1);
    // A rebuild keeps the reader's place, once the new content has its height.
    QTimer::singleShot(0, scroll_, [bar = QPointer<QScrollBar>(scroll_->verticalScrollBar()), scrolled] {
        if (bar) bar->setValue(scrolled);
    });
}

QWidget* ContactInfoPanel::buildBody() {
    const ChatConversationDetails& c = *props_.conversation;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("contactInfoBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(0);
    column->addWidget(identityBlock(c));
    column->addSpacing(22);
    actions_ = new InfoActionRow(InfoActionRow::valuesFor(c, props_.isStartingCall, props_.isUpdatingBlock, props_.isDark),
                                 body);
    connect(actions_, &InfoActionRow::profileRequested, this, &ContactInfoPanel::openProfileRequested);
    connect(actions_, &InfoActionRow::audioCallRequested, this, &ContactInfoPanel::startAudioCallRequested);
    connect(actions_, &InfoActionRow::videoCallRequested, this, &ContactInfoPanel::startVideoCallRequested);
    connect(actions_, &InfoActionRow::reportRequested, this, &ContactInfoPanel::reportUserRequested);
    connect(actions_, &InfoActionRow::toggleBlockRequested, this, &ContactInfoPanel::toggleBlockRequested);
    column->addWidget(actions_);
    column->addSpacing(24);
    column->addWidget(aboutSection(c));
    for (SharedContentCategory category :
         {SharedContentCategory::media, SharedContentCategory::files, SharedContentCategory::links}) {
        column->addSpacing(24);
        sections_[int(category)] = sharedSection(category, c);
        column->addWidget(sections_[int(category)]);
    }
    if (props_.sharedContentErrorMessage && !props_.sharedContentErrorMessage->trimmed().isEmpty()) {
        column->addSpacing(16);
        auto* error = new SharedContentErrorBox(*props_.sharedContentErrorMessage, props_.isDark, body);
        connect(error, &SharedContentErrorBox::retryRequested, this, &ContactInfoPanel::retrySharedContentRequested);
        column->addWidget(error);
    }
    column->addStretch(1);
    return body;
}

QWidget* ContactInfoPanel::identityBlock(const ChatConversationDetails& c) {
    const bool dark = props_.isDark;
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    MessengerAvatarValues avatar{c.name(), 82, messengerAccentFromSeed(c.name()), c.hasPresence() && c.userIsOnline(),
                                 c.multipleRecipients(), c.picture()};
    auto* picture = new MessengerAvatar(avatar, dark, block);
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
    if (c.hasPresence()) {
        QColor dot = AppNeutralColors::mutedText(dark);
        dot.setAlphaF(0.55);
        auto* mark = new PresenceDot(c.userIsOnline() ? AppNeutralColors::online() : dot, presence);
        mark->setObjectName(QStringLiteral("presenceDot"));
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }
    auto* label = new ElidedLabel(presence);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(dark).name(QColor::HexArgb)));
    label->setFullText(c.presenceLabel());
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
    const QString shown = !about.isEmpty()              ? about
                          : c.multipleRecipients() ? QStringLiteral("Group conversation")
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

PanelSection* ContactInfoPanel::sharedSection(SharedContentCategory category, const ChatConversationDetails& c) {
    const QList<ChatSharedItem> items = SharedContentRules::items(category, c, props_.sharedContent, true);
    const qint64 count = SharedContentRules::count(category, items, props_.sharedContent);
    const bool canOpen =
        SharedContentRules::canOpen(items, count, props_.sharedContent, props_.isLoadingSharedContent);
    const QString title = SharedContentCategoryInfo::title(category);
    auto* section = new PanelSection(title, count, canOpen, props_.isDark);
    section->setObjectName(SharedContentCategoryInfo::key(category) + QStringLiteral("Section"));
    connect(section, &PanelSection::seeAllRequested, this, [this, category] { openBrowser(category); });
    SharedContentViews::Values values;
    values.category = category;
    values.items = items;
    values.loading = props_.isLoadingSharedContent && items.isEmpty();
    values.loadingText = title;
    values.mediaColumns = 3;
    values.emptyMediaAsTiles = true;
    values.isDark = props_.isDark;
    section->setContent(SharedContentViews::build(values, section));
    return section;
}

void ContactInfoPanel::openBrowser(SharedContentCategory category) {
    // The browser keeps the values of this moment; later props do not reach it.
    auto* dialog = new SharedContentDialog(category, props_, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Q_EMIT sharedContentBrowserOpened(dialog);
}

/*
 * Shows the accounts as a card over its parent window and turns clicks and typing into signals.
 * The constructor builds every page once; after that setProps is the way in: it stores the props,
 * picks the stack page, rebuilds the tiles if the accounts differ, refreshes the busy marks and
 * fits the size. Nothing changes by itself on a click: the owner answers a signal with new props.
 * applyLook and updateBusy read the stored props, so these have to be replaced before either runs.
 */
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/navigation/connected_account_tile.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "translations/app_translations.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int cardRadius = 22;

// The label has no parent yet; the layout it is added to gives it one. Plain text keeps markup
// characters in a message visible as typed.
QLabel* wrappingLabel(const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// listLayout_ is built on listColumn_, so listColumn_ has to stay declared before it. The form's
// pointers have no initialiser here: buildForm sets them, and it has to run before applyLook and
// setProps, which use them.
ConnectedAccountsDialog::ConnectedAccountsDialog(QWidget* parent)
    : RoundedCardDialog(cardRadius, false, parent), headerIcon_(new QLabel), title_(new QLabel),
      subtitle_(new ElidedLabel), close_(new QToolButton), divider_(new QWidget), stack_(new QStackedWidget),
      errorText_(wrappingLabel(QStringLiteral("accountsError"))), errorIcon_(new QLabel),
      retry_(new MessengerButton(MessengerButton::Variant::filled)), scroll_(new TransparentScrollArea(Qt::Vertical)), listColumn_(new QWidget),
      listLayout_(new QVBoxLayout(listColumn_)), inlineError_(wrappingLabel(QStringLiteral("accountsInlineError"))),
      emptyLine_(wrappingLabel(QStringLiteral("accountsEmpty"))), notice_(wrappingLabel(QStringLiteral("accountsNotice"))) {
    setObjectName(QStringLiteral("connectedAccountsDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("accounts")));
    setAccessibleName(AppTranslations::text(QStringLiteral("accounts")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(14);
    buildHeader(layout);
    divider_->setFixedHeight(1);
    layout->addWidget(divider_);

    // Loading.
    auto* loading = new QWidget;
    loading->setFixedHeight(260);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new CircularProgressIndicator(loading), 0, Qt::AlignCenter);
    // The order of the addWidget calls fixes the page numbers that setProps and body() use: 0
    // loading, 1 error, 2 nothing, 3 list.
    stack_->addWidget(loading);
    // Error without a list.
    auto* error = new QWidget;
    auto* errorLayout = new QVBoxLayout(error);
    errorLayout->addStretch();
    errorIcon_->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(errorIcon_, 0, Qt::AlignHCenter);
    errorText_->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(errorText_);
    retry_->setObjectName(QStringLiteral("retryAccounts"));
    retry_->setLabel(AppTranslations::text(QStringLiteral("try_again")));
    connect(retry_, &MessengerButton::clicked, this, &ConnectedAccountsDialog::reloadRequested);
    errorLayout->addWidget(retry_, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    stack_->addWidget(error);
    // Nothing yet.
    stack_->addWidget(new QWidget);
    // The list.
    listLayout_->setContentsMargins(0, 0, 4, 0);
    listLayout_->setSpacing(10);
    // The order in the column is inline error, empty line, tiles, form, notice. rebuildTiles finds
    // its place by looking for the empty line, so the tiles need no placeholder here.
    listLayout_->addWidget(inlineError_);
    listLayout_->addWidget(emptyLine_);
    emptyLine_->setText(AppTranslations::text(QStringLiteral("no_connected_accounts")));
    form_ = buildForm();
    listLayout_->addWidget(form_);
    listLayout_->addWidget(notice_);
    listLayout_->addStretch();
    scroll_->setContent(listColumn_);
    scroll_->setAccessibleName(AppTranslations::text(QStringLiteral("accounts")));
    stack_->addWidget(scroll_);
    layout->addWidget(stack_, 1);

    // setProps restyles only when the theme or the password's visibility changes, so the first
    // styling is asked for explicitly.
    applyLook();
    setProps(props_);
}

// Covers a dialog that is destroyed without having passed through done().
ConnectedAccountsDialog::~ConnectedAccountsDialog() { clearAddForm(); }

void ConnectedAccountsDialog::buildHeader(QVBoxLayout* layout) {
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    headerIcon_->setFixedSize(44, 44);
    header->addWidget(headerIcon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setText(AppTranslations::text(QStringLiteral("accounts")));
    title_->setTextFormat(Qt::PlainText);
    texts->addWidget(title_);
    subtitle_->setFullText(AppTranslations::text(QStringLiteral("accounts_subtitle")));
    texts->addWidget(subtitle_);
    header->addLayout(texts, 1);
    close_->setObjectName(QStringLiteral("closeAccounts"));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setIconSize(QSize(20, 20));
    close_->setFixedSize(36, 36);
    close_->setToolTip(AppTranslations::text(QStringLiteral("close")));
    close_->setAccessibleName(AppTranslations::text(QStringLiteral("close")));
    // reject() ends in done(), so the close button clears the fields in the same way as Escape
    // does.
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close_, 0, Qt::AlignTop);
    layout->addLayout(header);
}

QWidget* ConnectedAccountsDialog::buildForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("addAccountForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(10);
    formHeading_ = new QLabel(AppTranslations::text(QStringLiteral("connect_another_account")));
    formHeading_->setTextFormat(Qt::PlainText);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* headingIcon = new QLabel;
    headingIcon->setObjectName(QStringLiteral("formIcon"));
    headingIcon->setFixedSize(20, 20);
    heading->addWidget(headingIcon);
    heading->addWidget(formHeading_, 1);
    layout->addLayout(heading);
    userName_ = new QLineEdit;
    userName_->setObjectName(QStringLiteral("accountUserName"));
    userName_->setPlaceholderText(AppTranslations::text(QStringLiteral("account_email_or_username")));
    userName_->setAccessibleName(userName_->placeholderText());
    // password_ is created further down; the lambda reads the member only when Return is pressed,
    // by which time it is set.
    connect(userName_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(Qt::TabFocusReason); });
    // textEdited fires for the user's typing but not for setText or clear, so text written by
    // setProps is not echoed back to the owner as an edit.
    connect(userName_, &QLineEdit::textEdited, this, &ConnectedAccountsDialog::userNameEdited);
    layout->addWidget(userName_);
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("accountPassword"));
    password_->setPlaceholderText(AppTranslations::text(QStringLiteral("password")));
    password_->setAccessibleName(AppTranslations::text(QStringLiteral("password")));
    password_->setEchoMode(QLineEdit::Password);
    // The action starts without an icon or text; applyLook supplies both, as they depend on the
    // theme and on whether the password is hidden.
    eye_ = password_->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye_->setObjectName(QStringLiteral("togglePassword"));
    connect(eye_, &QAction::triggered, this, &ConnectedAccountsDialog::togglePasswordRequested);
    connect(password_, &QLineEdit::textEdited, this, &ConnectedAccountsDialog::passwordEdited);
    connect(password_, &QLineEdit::returnPressed, this, &ConnectedAccountsDialog::submit);
    layout->addWidget(password_);
    add_ = new MessengerButton(MessengerButton::Variant::filled);
    add_->setObjectName(QStringLiteral("addAccount"));
    add_->setLabel(AppTranslations::text(QStringLiteral("add_account")));
    add_->setMinimumFace(QSize(0, 46));
    add_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(add_, &MessengerButton::clicked, this, &ConnectedAccountsDialog::submit);
    layout->addWidget(add_);
    return form;
}

// The comparisons with the old state come first, because the assignment to props_ and setDark
// overwrite what they compare against.
void ConnectedAccountsDialog::setProps(const ConnectedAccountsDialogProps& props) {
    const bool addFinished = props_.adding && !props.adding;
    // An add counts as successful when adding goes from true to false with no error and a page
    // present. If an error came back, the typed password stays for another attempt.
    const bool added = addFinished && !props.error && props.page;
    const bool relook = isDark() != props.isDark || props_.passwordHidden != props.passwordHidden;
    props_ = props;
    setDark(props.isDark);
    // Writing the same text again would move the cursor to the end while the user types in the
    // middle, so only a real difference is written.
    if (userName_->text() != props.userName) userName_->setText(props.userName);
    password_->setEchoMode(props.passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // With a page present this also rebuilds the tiles and updates shownAccounts_, so the
    // comparison further down finds no difference and they are not built twice.
    if (relook) applyLook();
    // Loading wins over everything else, even over a page or an error that is already there.
    if (props.loading) {
        stack_->setCurrentIndex(0);
    } else if (!props.page) {
        errorText_->setText(props.error.value_or(QString()));
        // Without a page the error gets the full area and the retry button; with one, it goes to
        // the inline line above the list instead.
        stack_->setCurrentIndex(props.error ? 1 : 2);
    } else {
        stack_->setCurrentIndex(3);
        inlineError_->setVisible(props.error.has_value());
        inlineError_->setText(props.error.value_or(QString()));
        emptyLine_->setVisible(props.page->items.isEmpty());
        form_->setVisible(props.page->canAddAccount);
        notice_->setVisible(!props.page->canAddAccount);
        notice_->setText(props.page->switchAccountsEnabled
                             ? AppTranslations::text(QStringLiteral("only_master_adds_accounts"))
                             : AppTranslations::text(QStringLiteral("switch_accounts_disabled")));
        // An unchanged list keeps its tiles, so props that only differ in busy state or typed text
        // do not recreate the buttons under the user's pointer or focus.
        if (props.page->items != shownAccounts_) rebuildTiles();
    }
    // The state empties its copies after an add went through; the password field follows.
    if (added) password_->clear();
    // Has to follow any rebuild, since new tiles start out idle.
    updateBusy();
    // After the layouts have taken the new rows in.
    if (isVisible()) QTimer::singleShot(0, this, &ConnectedAccountsDialog::placeOverParent);
}

ConnectedAccountsDialog::Body ConnectedAccountsDialog::body() const {
    switch (stack_->currentIndex()) {
    case 0: return Body::loading;
    case 1: return Body::error;
    case 2: return Body::nothing;
    default: return Body::list;
    }
}

// Deletes the old tiles at once, which also takes them out of the layout; pointers obtained from
// tiles() earlier are invalid afterwards.
void ConnectedAccountsDialog::rebuildTiles() {
    qDeleteAll(tiles_);
    tiles_.clear();
    shownAccounts_ = props_.page ? props_.page->items : QList<ConnectedAccount>{};
    // Looked up after the old tiles are gone. The empty line sits at index 1, so the first tile
    // goes in at 2, the second at 3, and the form and notice move down.
    int at = listLayout_->indexOf(emptyLine_) + 1;
    for (const ConnectedAccount& account : std::as_const(shownAccounts_)) {
        auto* tile = new ConnectedAccountTile(account, isDark(), listColumn_);
        // The tile's signal carries no account, so each lambda holds its own copy, which does not
        // depend on shownAccounts_ staying the same.
        connect(tile, &ConnectedAccountTile::switchRequested, this, [this, account] { Q_EMIT switchRequested(account); });
        connect(tile, &ConnectedAccountTile::removeRequested, this, [this, account] { Q_EMIT removeRequested(account); });
        connect(tile, &ConnectedAccountTile::revokeRequested, this, [this, account] { Q_EMIT revokeRequested(account); });
        listLayout_->insertWidget(at++, tile);
        tiles_.append(tile);
    }
}

// Switching and removing are matched by user id and mark single tiles, whereas revoking is one
// flag that reaches every tile with a revoke button.
void ConnectedAccountsDialog::updateBusy() {
    for (ConnectedAccountTile* tile : std::as_const(tiles_))
        tile->setBusy(props_.switchingAccountIds.contains(tile->account().userId),
                      props_.removingAccountIds.contains(tile->account().userId), props_.revoking);
    userName_->setEnabled(!props_.adding);
    password_->setEnabled(!props_.adding);
    add_->setEnabled(!props_.adding);
    add_->setBusy(props_.adding);
}

void ConnectedAccountsDialog::submit() {
    // The button and Return in the password field both end here; the check drops further requests
    // once the props say an add is running.
    if (!props_.adding) Q_EMIT addRequested();
}

// Clearing from code does not raise textEdited, so neither userNameEdited nor passwordEdited goes
// out.
void ConnectedAccountsDialog::clearAddForm() {
    userName_->clear();
    password_->clear();
}

void ConnectedAccountsDialog::done(int result) {
    // The typed password goes with the dialog.
    clearAddForm();
    // Masks the field again whatever the stored props say; the next setProps applies their value.
    password_->setEchoMode(QLineEdit::Password);
    RoundedCardDialog::done(result);
}

void ConnectedAccountsDialog::applyLook() {
    const bool dark = isDark();
    const QColor strong = AppNeutralColors::strongText(dark);
    const QColor muted = AppNeutralColors::mutedText(dark);
    const QColor border = AppNeutralColors::border(dark);
    const QColor errorColor = AppNeutralColors::error(dark);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 800;").arg(strong.name()));
    subtitle_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(muted.name()));
    divider_->setStyleSheet(QStringLiteral("background: %1;").arg(border.name()));
    close_->setIcon(AppIcon::icon(AppIconGlyph::close, 20, muted));
    close_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(128, 128, 128, 36); }"
                                         "QToolButton:focus { border: 2px solid %1; }")
                              .arg(AppColors::brandPrimary().name()));
    // Drawn at twice the size and marked with a pixel ratio of 2 below: 88 px become the label's
    // 44, the corner radius 24 becomes 12 and the 40 px glyph 20, centred by 24 px on each side.
    QImage tile(88, 88, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is converted to a pixmap.
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::brandGradient(88));
        p.drawRoundedRect(QRectF(0, 0, 88, 88), 24, 24);
        AppIcon::paint(p, QRectF(24, 24, 40, 40), AppIconGlyph::people, Qt::white);
    }
    QPixmap icon = QPixmap::fromImage(tile);
    icon.setDevicePixelRatio(2);
    headerIcon_->setPixmap(icon);
    errorIcon_->setPixmap(AppIcon::pixmap(AppIconGlyph::info, 40, errorColor, devicePixelRatioF()));
    errorText_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(strong.name()));
    inlineError_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 0.1);"
                                               " border-radius: 12px; padding: 10px 12px; font-weight: 600; }")
                                    .arg(errorColor.name())
                                    .arg(errorColor.red())
                                    .arg(errorColor.green())
                                    .arg(errorColor.blue()));
    emptyLine_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(muted.name()));
    notice_->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 12px;"
                                          " padding: 10px 12px; font-size: 13px; }")
                               .arg(muted.name(), border.name()));
    formHeading_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(strong.name()));
    // The heading icon has no member of its own, so it is found by the object name buildForm gave
    // it; the two names have to match.
    if (auto* formIcon = form_->findChild<QLabel*>(QStringLiteral("formIcon")))
        formIcon->setPixmap(AppIcon::pixmap(AppIconGlyph::personAdd, 20, AppColors::brandPrimary(), devicePixelRatioF()));
    const QString field = QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 14px;"
                                         " padding: 10px 14px; color: %3; font-size: 14px; }"
                                         "QLineEdit:focus { border: 1.4px solid %4; }"
                                         "QLineEdit:disabled { color: %5; }")
                              .arg(AppNeutralColors::raisedSurface(dark).name(), border.name(), strong.name(),
                                   AppColors::brandPrimary().name(), muted.name());
    userName_->setStyleSheet(field);
    password_->setStyleSheet(field);
    // The sheet above sets no placeholder colour, so that goes through the palette, which is
    // changed after the sheet is applied.
    for (QLineEdit* edit : {userName_, password_}) {
        QPalette p = edit->palette();
        p.setColor(QPalette::PlaceholderText, muted);
        edit->setPalette(p);
    }
    const bool hidden = props_.passwordHidden;
    // Icon and text name what a click will do, not the present state: a hidden password offers
    // "show".
    const QString tip = AppTranslations::text(hidden ? QStringLiteral("show_password") : QStringLiteral("hide_password"));
    eye_->setIcon(AppIcon::icon(hidden ? AppIconGlyph::eye : AppIconGlyph::eyeOff, 18, muted));
    eye_->setToolTip(tip);
    eye_->setText(tip);
    retry_->setDark(dark);
    add_->setDark(dark);
    // Tiles take their theme only at construction, so a new look means new tiles. setProps marks
    // the busy ones afterwards.
    if (props_.page) rebuildTiles();
    update();
}

void ConnectedAccountsDialog::placeOverParent() {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = window ? window->geometry() : QRect(0, 0, maxWidth + 2 * windowInset, maxHeight + 2 * windowInset);
    // As tall as what it shows, up to the limit; the list scrolls beyond it.
    QWidget* body = stack_->currentWidget();
    listLayout_->activate();
    // For the list the column itself is measured, not the scroll area around it, so the card can
    // grow to the full height of its rows before it has to scroll.
    const int bodyHeight = body == scroll_ ? listLayout_->totalSizeHint().height() : body->sizeHint().height();
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    // Item 0 of the layout is the header, and the lone 1 is the divider between the two spacings.
    // With a 44 px header the loading page wants 18 + 44 + 14 + 1 + 14 + 260 + 20 = 371.
    const int wanted = margins.top() + layout()->itemAt(0)->sizeHint().height() + spacing + 1 + spacing + bodyHeight +
                       margins.bottom();
    const int width = qMin(maxWidth, area.width() - 2 * windowInset);
    // The floor of 320 applies to the wanted height only, so the parent still wins: in a window
    // 300 high the card gets 252. In one 1000 by 700, a wanted 900 becomes 652.
    const int height = std::min({maxHeight, area.height() - 2 * windowInset, std::max(wanted, 320)});
    const QRect placed(area.center() - QPoint(width / 2, height / 2), QSize(width, height));
    if (placed != geometry()) setGeometry(placed);
}

void ConnectedAccountsDialog::showEvent(QShowEvent* event) {
    // setProps places only a visible dialog, so props that arrived while it was hidden take effect
    // on the size here.
    placeOverParent();
    RoundedCardDialog::showEvent(event);
}

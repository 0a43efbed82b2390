/*
 * Lets the member pick a photo or video, write a caption and publish both through the handler in
 * props_. The choice, the error text and the publishing flag are the dialog's state; code that
 * changes them calls refresh, which brings the controls into line. Picking and publishing are
 * coroutines that copy what they need before waiting, then check that the dialog still exists and
 * hasn't closed before going on. publishing_ locks the controls and blocks reject during a
 * publish, while closed_ makes late answers harmless after the dialog has ended.
 */
#include "features/messenger/presentation/stories/story_composer_dialog.h"

#include "translations/app_translations.h"

#include "core/app_exception.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/stories/story_media_preview.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

// The system file dialog is the default picker; setFilePicker can replace it. The constructor ends
// with refresh, which sets the first labels and enabled states.
StoryComposerDialog::StoryComposerDialog(const StoryComposerDialogProps& props, QWidget* parent)
    : RoundedCardDialog(24, props.isDark, parent),
      props_(props),
      picker_(&StoryComposerDialog::pickWithFileDialog),
      close_(new QToolButton(this)),
      preview_(new StoryMediaPreview(props.isDark, this)),
      caption_(new QPlainTextEdit(this)),
      error_(new QLabel(this)),
      cancel_(new MessengerButton(MessengerButton::Variant::outlined, this)),
      publish_(new MessengerButton(MessengerButton::Variant::filled, this)) {
    setObjectName(QStringLiteral("storyComposerDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("create_story")));
    setAccessibleName(windowTitle());
    const bool dark = props.isDark;
    const QColor strong = AppNeutralColors::strongText(dark);
    const QColor muted = AppNeutralColors::mutedText(dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* avatar = new MessengerAvatar(
        {props.userName, 42, messengerAccentFromSeed(props.userName), false, false, props.userPicture}, dark, this);
    header->addWidget(avatar, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(strong.name()));
    auto* subtitle = new QLabel(AppTranslations::text(QStringLiteral("create_story_subtitle")), this);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(muted.name()));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    close_->setObjectName(QStringLiteral("closeStoryComposer"));
    close_->setIcon(AppIcon::icon(AppIconGlyph::close, 18, strong));
    close_->setIconSize(QSize(18, 18));
    // The member is held as a QAbstractButton, which has no auto-raise; the cast is valid because
    // the initializer creates a QToolButton.
    static_cast<QToolButton*>(close_)->setAutoRaise(true);
    close_->setToolTip(AppTranslations::text(QStringLiteral("close")));
    close_->setAccessibleName(AppTranslations::text(QStringLiteral("close")));
    close_->setCursor(Qt::PointingHandCursor);
    // Goes through the overridden reject, so the close button obeys the same publishing lock as
    // Cancel and Escape.
    connect(close_, &QAbstractButton::clicked, this, &StoryComposerDialog::reject);
    header->addWidget(close_, 0, Qt::AlignTop);
    layout->addLayout(header);

    layout->addSpacing(20);
    layout->addWidget(preview_);
    // The task is dropped: the coroutine starts when called and continues by itself after the
    // click is handled.
    connect(preview_, &StoryMediaPreview::pickRequested, this, [this](StoryComposerMediaType type) { pickMedia(type); });

    layout->addSpacing(16);
    caption_->setObjectName(QStringLiteral("storyCaptionField"));
    caption_->setPlaceholderText(AppTranslations::text(QStringLiteral("add_caption")));
    caption_->setAccessibleName(AppTranslations::text(QStringLiteral("story_caption")));
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the field.
    caption_->setTabChangesFocus(true);
    const int lineHeight = caption_->fontMetrics().lineSpacing();
    // Room for three lines plus 24 pixels: a line spacing of 16 gives 72. Longer captions scroll
    // inside the field.
    caption_->setFixedHeight(lineHeight * 3 + 24);
    const QColor accent = AppColors::messengerAccentFor(dark);
    caption_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 18px; padding: 6px 10px;"
                                           " background: %2; color: %3; }"
                                           "QPlainTextEdit:focus { border: 1.5px solid %4; }")
                                .arg(AppNeutralColors::border(dark).name(), AppNeutralColors::raisedSurface(dark).name(),
                                     strong.name(), accent.name()));
    layout->addWidget(caption_);

    error_->setObjectName(QStringLiteral("storyComposerError"));
    // Failure text may come from elsewhere, so it is shown literally and not read as markup.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(AppNeutralColors::error(dark).name()));
    error_->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(error_);

    layout->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancel_->setObjectName(QStringLiteral("cancelStoryComposer"));
    cancel_->setLabel(AppTranslations::text(QStringLiteral("cancel")));
    cancel_->setDark(dark);
    cancel_->setAccessibleName(AppTranslations::text(QStringLiteral("cancel")));
    cancel_->setStyleSheet(QString());
    publish_->setObjectName(QStringLiteral("publishStory"));
    publish_->setIcon(AppIconGlyph::send);
    publish_->setDark(dark);
    publish_->setAccessibleName(AppTranslations::text(QStringLiteral("publish_story")));
    for (MessengerButton* button : {cancel_, publish_}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Equal stretch and the expanding policy share the row evenly, whatever the lengths of the
        // two labels.
        buttons->addWidget(button, 1);
    }
    connect(cancel_, &QAbstractButton::clicked, this, &StoryComposerDialog::reject);
    connect(publish_, &QAbstractButton::clicked, this, [this] { publish(); });
    layout->addLayout(buttons);
    // Until this runs, the Publish button has no label and the empty error line isn't hidden.
    refresh();
}

// Derives every control's state from publishing_, selection_ and errorText_, so it can be called
// after any change and repeated without effect. While publishing, closing, picking, typing and a
// second publish are all disabled.
void StoryComposerDialog::refresh() {
    const bool idle = !publishing_;
    close_->setEnabled(idle);
    preview_->setPickingEnabled(idle);
    preview_->setSelection(selection_);
    caption_->setReadOnly(!idle);
    caption_->setEnabled(idle);
    cancel_->setEnabled(idle);
    publish_->setEnabled(idle);
    publish_->setLabel(AppTranslations::text(publishing_ ? QStringLiteral("publishing_story") : QStringLiteral("publish_story")));
    // The icon is taken away while the button shows that it is working, and comes back when
    // publishing ends.
    publish_->setIcon(publishing_ ? std::nullopt : std::optional(AppIconGlyph::send));
    publish_->setWorking(publishing_);
    error_->setVisible(errorText_.has_value());
    error_->setText(errorText_.value_or(QString()));
    // The error line may have appeared, gone or wrapped differently, so the height is fitted
    // again.
    adjustSize();
}

void StoryComposerDialog::reject() {
    // Nothing closes it while a publish is on its way.
    if (publishing_) return;
    // Set before the base class ends the dialog, so a pick still waiting sees it and drops its
    // file.
    closed_ = true;
    RoundedCardDialog::reject();
}

// Resolves to the chosen path, or to an empty text if the member cancels or the file dialog is
// destroyed during the wait.
QCoro::Task<QString> StoryComposerDialog::pickWithFileDialog(QWidget* parent, StoryComposerMediaType type) {
    const bool image = type == StoryComposerMediaType::image;
    auto* dialog = new QFileDialog(parent, AppTranslations::text(image ? QStringLiteral("choose_a_photo") : QStringLiteral("choose_a_video")));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(image ? AppTranslations::text(QStringLiteral("file_filter_pictures")) +
                                      QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)")
                                : AppTranslations::text(QStringLiteral("file_filter_videos")) +
                                      QStringLiteral(" (*.mp4 *.mov *.m4v *.webm *.mkv *.avi *.3gp)"));
    // The file dialog belongs to its parent and can be deleted with it, so the pointer is checked
    // before the dialog is used again.
    const QPointer<QFileDialog> guard(dialog);
    dialog->open();
    // Not deleted on close: the wait may resume after a deferred delete would have run.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard) co_return QString();
    // ExistingFile allows a single file, so the first entry is the whole choice. It is read before
    // the dialog is handed over for deletion.
    const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    co_return files.isEmpty() ? QString() : files.first();
}

QCoro::Task<void> StoryComposerDialog::pickMedia(StoryComposerMediaType type) {
    // Nothing opens while a publish is running or when no picker is set.
    if (publishing_ || !picker_) co_return;
    const QPointer<StoryComposerDialog> self(this);
    // A copy, so the callable outlives the wait even if the picker is replaced or the composer is
    // destroyed.
    const FilePicker picker = picker_;
    const QString path = co_await picker(this, type);
    if (!self || closed_) co_return;
    // A cancelled pick leaves the earlier choice and any error as they were. A path of nothing but
    // spaces counts as cancelled; any other path is stored untrimmed.
    if (path.trimmed().isEmpty()) co_return;
    selection_ = StoryComposerMediaSelection{path, type};
    // A new choice answers the "choose media first" error and makes an earlier publish failure out
    // of date.
    errorText_.reset();
    refresh();
}

// Ends in one of three ways: accepted on success, an error line on failure, or nothing if the
// dialog went away. The handler's failures are caught here, so the click that started it needn't
// await the task.
QCoro::Task<void> StoryComposerDialog::publish() {
    if (publishing_ || closed_) co_return;
    // A choice is required but a caption is not: an empty one is published as it is.
    if (!selection_) {
        errorText_ = AppTranslations::text(QString::fromLatin1(noSelectionKey));
        refresh();
        co_return;
    }
    // Set before the first wait, so a second press or a reject that arrives while the handler runs
    // is turned away.
    publishing_ = true;
    errorText_.reset();
    refresh();
    const QPointer<StoryComposerDialog> self(this);
    // From here to the end of the wait only locals are used, because the dialog and its members
    // may be destroyed in between.
    const auto onPublish = props_.onPublish;
    const StoryComposerMediaSelection chosen = *selection_;
    const QString caption = caption_->toPlainText().trimmed();
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so a missing handler takes the same path as a failed publish and
        // its text appears in the error line.
        if (!onPublish) throw AppException(AppTranslations::text(QStringLiteral("publishing_unavailable")));
        co_await onPublish(caption, chosen);
    } catch (...) {
        // Kept for later, so success and failure both pass the check that the dialog is still
        // there before any member is touched.
        failure = std::current_exception();
    }
    if (!self || closed_) co_return;
    publishing_ = false;
    if (!failure) {
        // Marked closed before accept, which can run other code through its signals; a pick or
        // publish that comes in then does nothing. No member is used after accept.
        closed_ = true;
        accept();
        co_return;
    }
    // The caption field and selection_ are left alone, so the member can press Publish again;
    // refresh unlocks the controls.
    errorText_ = failureText(failure);
    refresh();
}

// The order matters: the width is fixed first because wrapped text decides its height from it,
// then the height is fitted, and the final size is used for centring. A window 1000 wide gives
// min(968, 520) = 520, and one 400 wide gives 368. A 520 by 480 dialog over a window centred at
// (500, 400) lands at (240, 160). Without a parent, the width and position are left as they are.
void StoryComposerDialog::showEvent(QShowEvent* event) {
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr)
        setFixedWidth(qMin(window->width() - 32, 520));
    adjustSize();
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr)
        move(window->geometry().center() - QPoint(width() / 2, height() / 2));
    RoundedCardDialog::showEvent(event);
}

#include "features/messenger/presentation/conversations/message_composer.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <limits>

namespace {

QString translated(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

QToolButton* iconButton(const QString& name, int side, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(side, side);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

MessageComposer::MessageComposer(QWidget* parent)
    : QWidget(parent), attach_(iconButton(QStringLiteral("composerAttach"), 36, this)), field_(new QLineEdit(this)),
      emoji_(iconButton(QStringLiteral("composerEmoji"), 34, this)), elapsed_(new QLabel(this)),
      microphone_(iconButton(QStringLiteral("composerMicrophone"), 38, this)),
      send_(iconButton(QStringLiteral("composerSend"), 40, this)), spinner_(new CircularProgressIndicator(send_, 20, 2)) {
    setObjectName(QStringLiteral("messageComposer"));
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 8, 6);
    row->setSpacing(0);
    row->addWidget(attach_);
    row->addSpacing(8);
    row->addWidget(field_, 1);
    row->addWidget(emoji_);
    row->addSpacing(8);
    row->addWidget(elapsed_);
    row->addSpacing(8);
    row->addWidget(microphone_);
    row->addSpacing(10);
    row->addWidget(send_);
    field_->setObjectName(QStringLiteral("composerField"));
    field_->setFrame(false);
    field_->setAccessibleName(QStringLiteral("Message"));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Qt's default cuts a pasted text at 32,767 characters without a word; the server judges length.
    field_->setMaxLength(std::numeric_limits<int>::max());
    spinner_->move(10, 10);
    spinner_->setColor(Qt::white);
    spinner_->hide();

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("composerAttachMenu"));
    QAction* image = menu->addAction(translated("send_image"));
    QAction* video = menu->addAction(translated("send_video"));
    QAction* file = menu->addAction(translated("send_file"));
    connect(image, &QAction::triggered, this, &MessageComposer::pickImageRequested);
    connect(video, &QAction::triggered, this, &MessageComposer::pickVideoRequested);
    connect(file, &QAction::triggered, this, &MessageComposer::pickFileRequested);
    connect(attach_, &QToolButton::clicked, this, [this, menu] {
        if (!rules_.attachActive) return;
        menu->popup(attach_->mapToGlobal(QPoint(0, -menu->sizeHint().height() - 4)));
    });
    connect(field_, &QLineEdit::textEdited, this, &MessageComposer::textEdited);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (rules_.sendActive) Q_EMIT sendRequested();
    });
    connect(emoji_, &QToolButton::clicked, this, [this] {
        if (rules_.fieldEnabled) Q_EMIT emojiRequested();
    });
    connect(microphone_, &QToolButton::clicked, this, [this] {
        if (rules_.microphoneActive) Q_EMIT toggleVoiceRecordingRequested();
    });
    connect(send_, &QToolButton::clicked, this, [this] {
        if (rules_.sendActive) Q_EMIT sendRequested();
    });
    setValues({});
}

void MessageComposer::setValues(const Values& values) {
    values_ = values;
    rules_ = MessageComposerRules::forInputs(values.inputs);
    // Only a real difference replaces the field, so the caret and the typed text stay.
    if (field_->text() != values.text) field_->setText(values.text);
    field_->setPlaceholderText(rules_.hint);
    field_->setEnabled(rules_.fieldEnabled);
    emoji_->setEnabled(rules_.fieldEnabled);
    elapsed_->setVisible(values.inputs.isRecording);
    const QString elapsed = MessengerViewHelpers::formatAudioDuration(values.recordingDuration);
    if (elapsed_->text() != elapsed) elapsed_->setText(elapsed);
    spinner_->setVisible(rules_.sendShowsSpinner);
    // Icons and style sheets repaint when set, so only a change of look sets them again.
    const QString look = QStringLiteral("%1/%2/%3/%4/%5").arg(values.isDark).arg(values.inputs.isRecording)
                             .arg(rules_.sendFilled).arg(rules_.sendShowsSpinner).arg(int(layoutDirection()));
    if (look == styledLook_) return;
    styledLook_ = look;
    styleButtons();
    update();
}

void MessageComposer::styleButtons() {
    const bool dark = values_.isDark;
    const QColor muted = dark ? QColor(0xFF9AA7BA) : QColor(0xFF66758B);
    const QColor text = dark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A);
    const bool recording = values_.inputs.isRecording;
    attach_->setIcon(AppIcon::icon(AppIconGlyph::attach, 22, muted));
    attach_->setIconSize(QSize(22, 22));
    attach_->setToolTip(translated("attach"));
    attach_->setAccessibleName(translated("attach"));
    emoji_->setIcon(AppIcon::icon(AppIconGlyph::emoji, 20, muted));
    emoji_->setIconSize(QSize(20, 20));
    emoji_->setToolTip(QStringLiteral("Emoji"));
    emoji_->setAccessibleName(QStringLiteral("Emoji"));
    const QColor red(0xFFEF4444);
    microphone_->setIcon(AppIcon::icon(recording ? AppIconGlyph::stories : AppIconGlyph::microphone, 20, recording ? red : muted));
    microphone_->setIconSize(QSize(20, 20));
    const QString mic = recording ? QStringLiteral("Stop and send voice note") : QStringLiteral("Record voice note");
    microphone_->setToolTip(mic);
    microphone_->setAccessibleName(mic);
    send_->setIcon(rules_.sendShowsSpinner ? QIcon() : AppIcon::icon(AppIconGlyph::send, 18, Qt::white, layoutDirection() == Qt::RightToLeft));
    send_->setIconSize(QSize(18, 18));
    send_->setToolTip(QStringLiteral("Send"));
    send_->setAccessibleName(QStringLiteral("Send"));
    const QString fill = rules_.sendFilled ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                                 .arg(AppColors::brandSecondary().name(), AppColors::brandPrimary().name())
                                           : (dark ? QStringLiteral("#223047") : QStringLiteral("#D7DFEC"));
    send_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: %1; }").arg(fill));
    const QString round = QStringLiteral("QToolButton { border: none; border-radius: %1px; background: %2; }");
    microphone_->setStyleSheet(round.arg(19).arg(recording ? QStringLiteral("rgba(239,68,68,40)") : QStringLiteral("transparent")));
    elapsed_->setStyleSheet(QStringLiteral("color: #EF4444; font-weight: 700; font-size: 12px;"));
    if (auto* menu = findChild<QMenu*>(QStringLiteral("composerAttachMenu"))) {
        menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 6px; }"
                                           "QMenu::item { min-height: 48px; padding: 0 18px; border-radius: 10px; color: %3; }"
                                           "QMenu::item:selected { background: %4; }")
                                .arg(dark ? QStringLiteral("#0B1422") : QStringLiteral("#FFFFFF"),
                                     dark ? QStringLiteral("#223047") : QStringLiteral("#D7DFEC"), text.name(),
                                     dark ? QStringLiteral("#16233A") : QStringLiteral("#EEF2F8")));
    }
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; font-size: 15px; }"
                                         "QLineEdit:disabled { color: %2; }")
                              .arg(text.name(), muted.name()));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::PlaceholderText, muted);
    field_->setPalette(palette);
}

void MessageComposer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = values_.isDark;
    p.setPen(QPen(dark ? QColor(0xFF223047) : QColor(0xFFD7DFEC), 1));
    p.setBrush(dark ? QColor(0xFF111B2B) : QColor(0xFFF5F7FC));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
}

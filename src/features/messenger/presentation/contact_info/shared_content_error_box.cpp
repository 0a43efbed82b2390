/*
 * Lays out an error icon, the message and a retry button in a row over a tinted, rounded
 * background that it paints itself. The box does not load anything: a click is passed on as
 * retryRequested(), and the owner decides what to repeat. The message is set once in the
 * constructor, so another reason needs a new box.
 */
#include "features/messenger/presentation/contact_info/shared_content_error_box.h"

#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

SharedContentErrorBox::SharedContentErrorBox(const QString& message, bool isDark, QWidget* parent)
    : QWidget(parent), dark_(isDark), message_(new QLabel(this)), retry_(new QPushButton(AppTranslations::text(QStringLiteral("retry")), this)) {
    setObjectName(QStringLiteral("sharedContentError"));
    const QColor error = AppNeutralColors::error(isDark);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon::pixmap(AppIconGlyph::error, 20, error, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    // Without this QLabel would guess the format, and a message that looks like markup would be
    // rendered instead of shown as written.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    // At most two lines: the box never grows with a long server text.
    message_->setMaximumHeight(message_->fontMetrics().lineSpacing() * 2 + 2);
    message_->setText(message);
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(isDark).name()));
    row->addWidget(message_, 1);
    retry_->setFlat(true);
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setAccessibleName(retry_->text());
    retry_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; padding: 6px 10px; }")
                              .arg(error.name()));
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    connect(retry_, &QPushButton::clicked, this, &SharedContentErrorBox::retryRequested);
    setAccessibleName(message);
}

QString SharedContentErrorBox::message() const { return message_->text(); }

void SharedContentErrorBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor error = AppNeutralColors::error(dark_);
    QColor fill = error;
    // The fill is stronger on dark; the border keeps one opacity in both themes.
    fill.setAlphaF(dark_ ? 0.14 : 0.08);
    error.setAlphaF(0.35);
    painter.setPen(QPen(error, 1));
    painter.setBrush(fill);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside the widget: at a width of 200 the path runs from 0.5 to 199.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

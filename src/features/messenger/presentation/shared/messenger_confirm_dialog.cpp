/*
 * Builds a modal-style question from a heading, a wrapped message and a row with cancel and
 * confirm at its end. Everything is set up once in the constructor, colours included, so a theme
 * change needs a new dialog. The two buttons do no work themselves: they end the dialog as
 * rejected or accepted, and the caller acts on that result.
 */
#include "features/messenger/presentation/shared/messenger_confirm_dialog.h"

#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MessengerConfirmDialog::MessengerConfirmDialog(const QString& title, const QString& message,
                                               const QString& confirmLabel, bool isDark, QWidget* parent)
    : QDialog(parent), confirm_(new MessengerButton(MessengerButton::Variant::filledDanger)) {
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    // The QDialog selector keeps this background off the labels and buttons inside.
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppNeutralColors::panelCard(isDark).name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);
    auto* heading = new QLabel(title);
    // Titles and messages may carry text such as names; as plain text, markup in them is shown
    // literally.
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 800;")
                               .arg(AppNeutralColors::strongText(isDark).name()));
    layout->addWidget(heading);
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(AppNeutralColors::mutedText(isDark).name()));
    layout->addWidget(text);
    // A plain button, not one in a QDialogButtonBox: the box stands in for its first button as
    // its focus proxy, so a reader would hear the focus on both.
    cancel_ = new QPushButton(AppTranslations::text(QStringLiteral("cancel")));
    cancel_->setObjectName(QStringLiteral("confirmCancel"));
    cancel_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                          " font-weight: 600; padding: 8px 14px; min-height: 0px; }")
                               .arg(AppNeutralColors::strongText(isDark).name()));
    // Gives the same result as Escape or closing the window.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_);
    confirm_->setLabel(confirmLabel);
    confirm_->setObjectName(QStringLiteral("confirmAction"));
    confirm_->setDark(isDark);
    row->addWidget(confirm_);
    // The buttons were created without a parent; adding the row to the dialog's layout makes the
    // dialog their owner.
    layout->addLayout(row);
    connect(confirm_, &MessengerButton::clicked, this, &QDialog::accept);
    setMinimumWidth(380);
}

/*
 * Builds a modal-style form whose state is the selected category id plus the text in the details
 * field. Both the user's pick in the box and restore() go through select(), which keeps the id,
 * the box and the description in step. Submitting packs the id and the trimmed details into a
 * ReportChoice, emits it and accepts the dialog; cancelling only rejects. The constructor lays out
 * all the widgets first, then selects the first option and aligns the labels.
 */
#include "features/messenger/presentation/contact_info/report_user_dialog.h"

#include "core/theme/plain_tool_tip.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/field_dropdown_style.h"
#include "features/messenger/presentation/shared/bidi_text.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "translations/app_translations.h"

namespace {
// Judges the theme by the parent's window colour, with lightness running from 0 to 255. Without a
// parent the dialog takes the light colours.
bool darkParent(const QWidget* parent)
{
    return parent && parent->palette().color(QPalette::Window).lightness() < 128;
}
}  // namespace

// The field widgets are created without a parent; adding them to the layout installed on this
// dialog hands them over. A widget left out of the layout would be neither shown in the form nor
// deleted with it.
ReportUserDialog::ReportUserDialog(QList<ReportOption> options, const QString& name, QWidget* parent)
    : QDialog(parent), options_(std::move(options)), reason_(new QComboBox), description_(new QLabel),
      details_(new QPlainTextEdit), cancel_(new QPushButton), submit_(new MessengerButton(MessengerButton::Variant::filledDanger))
{
    const bool dark = darkParent(parent);
    const QString strong = AppNeutralColors::strongText(dark).name();
    const QString muted = AppNeutralColors::mutedText(dark).name();
    const QString title = AppTranslations::text(QStringLiteral("report")) + QLatin1Char(' ') + name;
    setObjectName(QStringLiteral("reportUserDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    // Shared by the details field's style sheet and the dropdown style below, so that both fields
    // have the same background.
    const QString field = dark ? QStringLiteral("#182234") : QStringLiteral("#EFF3FA");
    setStyleSheet(QStringLiteral("QDialog { background: %1; } QLabel { color: %2; }"
                                 " QPlainTextEdit { background: %3; color: %2; border: 1px solid %4;"
                                 " border-radius: 10px; padding: 6px; }")
                      .arg(AppNeutralColors::panelCard(dark).name(), strong, field, AppNeutralColors::border(dark).name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);

    auto* heading = new QLabel;
    // The title contains a person's name, so plain text keeps any markup characters in it literal.
    // The tooltip set below carries the full title when the heading is cut.
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    heading->setText(QFontMetrics(heading->font()).elidedText(title, Qt::ElideRight, 330));
    heading->setToolTip(PlainToolTip::of(title));
    auto* icon = new QLabel(QStringLiteral("\u26A0"));
    icon->setStyleSheet(QStringLiteral("color: #E05454; font-size: 18px;"));
    icon->setAccessibleName(AppTranslations::text(QStringLiteral("report")));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(icon);
    titleRow->addWidget(heading, 1);
    layout->addLayout(titleRow);

    auto* sentence = new QLabel(AppTranslations::text(QStringLiteral("report_reason_prompt")));
    sentence->setWordWrap(true);
    sentence->setStyleSheet(QStringLiteral("color: %1;").arg(muted));
    layout->addWidget(sentence);

    auto* reasonLabel = new QLabel(AppTranslations::text(QStringLiteral("report_reason")));
    reasonLabel->setBuddy(reason_);
    layout->addWidget(reasonLabel);
    reason_->setAccessibleName(reasonLabel->text());
    // Each item carries its category id as data, which is how a picked index is turned back into
    // an id. The items follow the order of options_, and select() relies on that when it uses a
    // list index as the box index.
    for (const ReportOption& option : options_)
        reason_->addItem(option.label, option.category.id());
    // With the size policy below, the box asks for room for 24 characters whatever the labels are,
    // so a long reason cannot widen it.
    reason_->setMinimumContentsLength(24);
    reason_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FieldDropdownStyle{AppNeutralColors::strongText(dark), AppNeutralColors::mutedText(dark), QColor(field),
                       AppNeutralColors::border(dark), AppColors::messengerAccentFor(dark), dark, 40, 10, 8}
        .apply(reason_);
    layout->addWidget(reason_);
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->setObjectName(QStringLiteral("reportDescription"));
    description_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(muted));
    layout->addWidget(description_);

    auto* detailsLabel = new QLabel(AppTranslations::text(QStringLiteral("details")));
    detailsLabel->setBuddy(details_);
    layout->addWidget(detailsLabel);
    details_->setAccessibleName(AppTranslations::text(QStringLiteral("details")));
    // Tab goes on to the buttons; a tab character has no use in a report.
    details_->setTabChangesFocus(true);
    details_->setPlaceholderText(AppTranslations::text(QStringLiteral("optional_details")));
    // Room for three to five lines plus 12 pixels: a line spacing of 16 gives a height from 60 to
    // 92.
    const int line = QFontMetrics(details_->font()).lineSpacing();
    details_->setMinimumHeight(line * 3 + 12);
    details_->setMaximumHeight(line * 5 + 12);
    layout->addWidget(details_);

    cancel_->setText(AppTranslations::text(QStringLiteral("cancel")));
    cancel_->setAccessibleName(cancel_->text());
    cancel_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                          " font-weight: 600; padding: 8px 14px; }")
                               .arg(strong));
    submit_->setLabel(AppTranslations::text(QStringLiteral("submit_report")));
    submit_->setDark(dark);
    submit_->setObjectName(QStringLiteral("submitReport"));
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel_);
    actions->addWidget(submit_);
    layout->addLayout(actions);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The box emits activated only when the user picks an item, not on setCurrentIndex, so
    // select() can set the index without being called again.
    connect(reason_, &QComboBox::activated, this, [this](int index) { select(reason_->itemData(index).toLongLong()); });
    // The choice goes out before accept(), so directly connected receivers have it by the time the
    // dialog reports that it finished.
    connect(submit_, &MessengerButton::clicked, this, [this] {
        Q_EMIT submitted(ReportChoice{selected_, details_->toPlainText().trimmed()});
        accept();
    });
    // The first reason is chosen up front so the description matches the box from the start. An
    // empty list has no first element, and selected_ then stays 0.
    if (!options_.isEmpty())
        select(options_.first().category.id());
    // English sentences and names start at the dialog's start edge in a right-to-left window too.
    const Qt::LayoutDirection direction = parent ? parent->layoutDirection() : QApplication::layoutDirection();
    // Must run after the layouts are filled, since findChildren sees only labels that already
    // belong to the dialog. Wrapping labels align to the top and single-line ones to the middle;
    // the warning icon keeps its own alignment.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != icon) label->setAlignment(BidiText::leading(direction, label->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter));
    setFixedWidth(428);  // a 380-wide body inside the margins
}

// Overwrites the current reason and details. If the earlier category is no longer offered,
// select() changes nothing and the present selection stays, while the details are still restored.
// The cursor goes to the end so that typing continues the old text.
void ReportUserDialog::restore(const ReportChoice& choice)
{
    select(choice.categoryId);
    details_->setPlainText(choice.reason);
    details_->moveCursor(QTextCursor::End);
}

// Finds the option by id and updates selected_, the box and the description together. An unknown
// id leaves all three as they were. A blank description hides its label, so the layout keeps no
// empty line for it.
void ReportUserDialog::select(qint64 categoryId)
{
    for (int i = 0; i < options_.size(); ++i) {
        if (options_[i].category.id() != categoryId)
            continue;
        selected_ = categoryId;
        reason_->setCurrentIndex(i);
        const QString description = options_[i].category.description().trimmed();
        description_->setText(description);
        description_->setVisible(!description.isEmpty());
        return;
    }
}

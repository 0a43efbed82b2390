/*
 * Builds one fixed-height row whose look depends on the loading flag given at construction.
 * Loading adds a spinner and a painted rounded box; otherwise only the muted label is there and
 * nothing is painted behind it. The flag has no setter, so a change of state takes a new line.
 */
#include "features/messenger/presentation/contact_info/shared_status_line.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/shared/elided_label.h"

#include <QHBoxLayout>
#include <QPainter>

SharedStatusLine::SharedStatusLine(bool loading, const QString& text, bool isDark, QWidget* parent)
    : QWidget(parent), loading_(loading), dark_(isDark), label_(new ElidedLabel(this)) {
    setFixedHeight(lineHeight);
    auto* row = new QHBoxLayout(this);
    // The wider left margin keeps the spinner off the box's border; plain text has no box and
    // starts almost at the edge.
    row->setContentsMargins(loading ? 12 : 2, 0, 12, 0);
    row->setSpacing(10);
    if (loading) {
        auto* spinner = new CircularProgressIndicator(this, 16, 2);
        spinner->setColor(AppColors::messengerAccentFor(isDark));
        row->addWidget(spinner);
    }
    label_->setFullText(text);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, AppNeutralColors::mutedText(isDark));
    label_->setPalette(palette);
    row->addWidget(label_, 1);
    // A screen reader gets the whole text even when the label has to shorten it.
    setAccessibleName(text);
}

// Returns the full text, not the shortened form on screen.
QString SharedStatusLine::text() const { return label_->fullText(); }

void SharedStatusLine::paintEvent(QPaintEvent*) {
    if (!loading_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppNeutralColors::raisedSurface(dark_);
    painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

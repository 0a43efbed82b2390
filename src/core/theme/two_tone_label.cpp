/*
 * Lays out and paints two differently styled runs of text as one wrapping paragraph. Size hints
 * and painting all go through layOut(), so the measured height matches what is drawn at the same
 * width. Setters that can alter the size call changed(); those that only alter the look just
 * repaint.
 */
#include "core/theme/two_tone_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

TwoToneLabel::TwoToneLabel(QWidget* parent) : QWidget(parent), leadFont_(font()), accentFont_(font()) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TwoToneLabel::changed() {
    updateGeometry();
    update();
}

void TwoToneLabel::setTexts(const QString& lead, const QString& accent) {
    // Both parts are compared, not the joined text: moving a letter from lead to accent keeps
    // text() the same but changes the styling.
    if (lead == lead_ && accent == accent_) return;
    lead_ = lead;
    accent_ = accent;
    setAccessibleName(text());
    changed();
}

void TwoToneLabel::setFonts(const QFont& lead, const QFont& accent) {
    leadFont_ = lead;
    accentFont_ = accent;
    changed();
}

void TwoToneLabel::setColors(const QColor& lead, const QColor& accent) {
    leadColor_ = lead;
    accentColor_ = accent;
    update();
}

void TwoToneLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TwoToneLabel::setLineHeight(qreal factor) {
    lineHeight_ = factor;
    changed();
}

void TwoToneLabel::changeEvent(QEvent* event) {
    // A repaint is enough, because layOut() reads the direction afresh each time.
    if (event->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(event);
}

qreal TwoToneLabel::layOut(QTextLayout& layout, qreal width) const {
    QString all = lead_ + accent_;
    // QTextLayout breaks lines at the separator, not at "\n". One character replaces one, so the
    // format ranges below, counted from the original strings, still fit.
    all.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(all);
    layout.setFont(leadFont_);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    option.setAlignment(alignment_);
    layout.setTextOption(option);
    QTextCharFormat leadFormat;
    // Fallback colours are looked up at every layout, so an unset colour follows the current
    // palette.
    leadFormat.setForeground(leadColor_.isValid() ? leadColor_ : palette().color(QPalette::WindowText));
    QTextCharFormat accentFormat;
    accentFormat.setFont(accentFont_);
    accentFormat.setForeground(accentColor_.isValid() ? accentColor_ : palette().color(QPalette::Link));
    QList<QTextLayout::FormatRange> ranges;
    ranges.append({0, int(lead_.size()), leadFormat});
    if (!accent_.isEmpty()) ranges.append({int(lead_.size()), int(accent_.size()), accentFormat});
    layout.setFormats(ranges);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const qreal natural = line.height();
        // Extra height is split above and below the line: a natural height of 20 with factor 1.12
        // takes 22.4, and the line sits 1.2 lower.
        line.setPosition(QPointF(0, y + natural * (lineHeight_ - 1) / 2));
        y += natural * lineHeight_;
    }
    layout.endLayout();
    return y;
}

int TwoToneLabel::heightForWidth(int width) const {
    // A layout that aligns the label gives it no more than its maximum width, whatever width
    // it asks about.
    QTextLayout layout;
    return int(std::ceil(layOut(layout, qMax(1, qMin(width, maximumWidth())))));
}

QSize TwoToneLabel::sizeHint() const {
    // The widest line when nothing wraps.
    QTextLayout layout;
    // At this width only explicit line breaks split ordinary text, so the widest line gives the
    // preferred width.
    layOut(layout, 100000);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i) widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    // Two spare pixels keep that widest line from wrapping at its own hint.
    const int w = int(std::ceil(widest)) + 2;
    return {w, heightForWidth(w)};
}

// The height comes from heightForWidth once the width is known; the minimum only keeps
// one line so that it does not inflate the layouts' minimum heights.
QSize TwoToneLabel::minimumSizeHint() const { return {40, QFontMetrics(leadFont_).height()}; }

void TwoToneLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QTextLayout layout;
    layOut(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

/*
 * Paints a button with a globe, the shown text and a chevron, and opens a menu of the supported
 * languages when clicked. A choice goes out as languageChosen(); the handler does not touch code_,
 * which setLanguageCode() sets together with the check marks. sizeHint() and paintEvent() use the
 * same widths and gaps and must be kept in step.
 */
#include "features/auth/presentation/widgets/language_selector.h"

#include "core/theme/app_icon.h"
#include "translations/app_translations.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

LanguageSelector::LanguageSelector(QWidget* parent) : QAbstractButton(parent), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("languageSelector"));
    menu_->setObjectName(QStringLiteral("languageMenu"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* group = new QActionGroup(menu_);
    group->setExclusive(true);
    for (const AppLanguageOption& option : AppTranslations::supportedLanguages()) {
        QAction* action = menu_->addAction(AppTranslations::forMnemonic(option.nativeName));
        action->setCheckable(true);
        action->setData(option.code);
        group->addAction(action);
        // The signal triggered comes from the user's choice and not from setChecked(), so
        // setLanguageCode() does not emit languageChosen(). The code is captured by copy because
        // the loop's reference is gone by then.
        connect(action, &QAction::triggered, this, [this, code = option.code] { Q_EMIT languageChosen(code); });
    }
    connect(this, &QAbstractButton::clicked, this, &LanguageSelector::openMenu);
    // Has to follow the loop: only now are there actions to check for the initial code.
    setLanguageCode(code_);
    retranslate();
}

void LanguageSelector::setLanguageCode(const QString& code) {
    code_ = code;
    // A code that matches no entry leaves the whole menu unchecked.
    for (QAction* action : menu_->actions()) action->setChecked(action->data().toString() == code);
    setAccessibleDescription(shownText());
    updateGeometry();
    update();
}

void LanguageSelector::setCompact(bool compact) {
    compact_ = compact;
    setFixedSize(sizeHint());
    update();
}

void LanguageSelector::retranslate() {
    setToolTip(AppTranslations::text(QStringLiteral("language")));
    setAccessibleName(toolTip());
}

void LanguageSelector::applyLook(const LoginLook& look) {
    look_ = look;
    const QColor surface = look.dark ? QColor(0x11, 0x1B, 0x2B) : QColor(Qt::white);
    // The indicator has no width, so the checked entry stands out by colour and weight instead.
    // The highlight is written in ARGB form because a plain name() would drop its alpha.
    menu_->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                        " padding: 6px; font-size: 15px; }"
                                        "QMenu::item { min-height: 48px; padding: 0px 28px 0px 14px; border-radius: 8px; }"
                                        "QMenu::item:selected { background: %4; }"
                                        "QMenu::item:checked { color: %5; font-weight: 700; }"
                                        "QMenu::indicator { width: 0px; }")
                             .arg(surface.name(), look.strongText.name(), look.border.name(),
                                  look.primaryAt(look.dark ? 0.22 : 0.12).name(QColor::HexArgb), look.primary.name()));
    update();
}

QSize LanguageSelector::sizeHint() const {
    const int height = compact_ ? 46 : 52;
    const int text = QFontMetrics(font()).horizontalAdvance(shownText());
    // Left margin, globe, gap, text, gap, chevron and right margin: 76 plus the text, so a text 24
    // wide gives 100.
    return {14 + 20 + 8 + text + 6 + 16 + 12, height};
}

void LanguageSelector::openMenu() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    menu_->setMinimumWidth(220);
    // Left to right, the menu's width sets where it starts: under a button 100 wide, a menu 220
    // wide starts at -120, so the right edges meet. Right to left it starts at 0 and the left
    // edges meet.
    const QSize size = menu_->sizeHint();
    // The menu hangs under the button, lined up with its outer edge so it opens over the window.
    const QPoint anchor = mapToGlobal(QPoint(rtl ? 0 : width() - size.width(), height() + 6));
    QAction* current = nullptr;
    for (QAction* action : menu_->actions())
        if (action->isChecked()) current = action;
    // Starts keyboard movement from the language in use; with none checked this is null and no
    // entry is highlighted.
    menu_->setActiveAction(current);
    // Returns at once, unlike exec(); the choice arrives later through the triggered connections.
    menu_->popup(anchor);
}

void LanguageSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = look_.raisedSurface;
    fill.setAlphaF(look_.dark ? 0.92 : 0.96);
    painter.setPen(QPen(hasFocus() || underMouse() ? look_.primaryAt(0.6) : look_.border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 16, 16);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(shownText());
    const qreal y = height() / 2.0;
    // Reading order: globe, code, chevron.
    qreal x = 14;
    // Hands out the next stretch and moves x past it. Right to left the stretch is mirrored: in a
    // button 100 wide, the globe's 14 to 34 becomes 66 to 86.
    auto slot = [&](qreal width) {
        const QRectF logical(x, 0, width, height());
        x += width;
        return rtl ? QRectF(this->width() - logical.right(), 0, width, height()) : logical;
    };
    const QRectF globe = slot(20);
    x += 8;
    // The extra pixel gives the centred text some slack; it comes out of the right margin, which
    // sizeHint() counts as 12.
    const QRectF text = slot(textWidth + 1);
    x += 6;
    const QRectF chevron = slot(16);
    AppIcon::paint(painter, QRectF(globe.x(), y - 10, 20, 20), AppIconGlyph::globe, look_.primary);
    painter.setPen(look_.strongText);
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, shownText());
    AppIcon::paint(painter, QRectF(chevron.x(), y - 8, 16, 16), AppIconGlyph::expandMore, look_.mutedText);
}

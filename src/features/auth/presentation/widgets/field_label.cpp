/*
 * Shows the translation of a stored key as bold, wrapping plain text; retranslate() looks the key
 * up again, and applyLook() changes only the colour.
 */
#include "features/auth/presentation/widgets/field_label.h"

#include "translations/app_translations.h"

FieldLabel::FieldLabel(QString key, QWidget* parent) : QLabel(parent), key_(std::move(key)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    setFont(f);
    retranslate();
}

void FieldLabel::retranslate() { setText(AppTranslations::text(key_)); }

void FieldLabel::applyLook(const LoginLook& look) {
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.strongText.name()));
}

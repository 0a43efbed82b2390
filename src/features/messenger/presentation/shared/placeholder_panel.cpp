/*
 * Fills the panel with one placeholder and lets the subclass rewrite it on each locale change.
 */
#include "features/messenger/presentation/shared/placeholder_panel.h"

#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/translation_lookup.h"

#include <QVBoxLayout>

PlaceholderPanel::PlaceholderPanel(const QString& objectName, QWidget* parent)
    : QWidget(parent), placeholder_(new SectionPlaceholder) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(placeholder_);
    // Nothing calls refresh() during construction, so the subclass must show its first message
    // itself.
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, [this] { refresh(); });
}

/*
 * Arranges the logo, the theme switcher and the language pill in one row and hands compact mode,
 * settings, language and look on to whichever of them needs it. The children belong to the header
 * as their Qt parent, and their signals are not connected here.
 */
#include "features/auth/presentation/widgets/page_header.h"

#include "core/theme/app_logo.h"
#include "core/theme/theme_mode_switcher.h"
#include "features/auth/presentation/widgets/language_selector.h"

#include <QHBoxLayout>

PageHeader::PageHeader(QWidget* parent)
    : QWidget(parent),
      logo_(new AppLogo(this, QSize(132, 44))),
      switcher_(new ThemeModeSwitcher(this)),
      language_(new LanguageSelector(this)) {
    setObjectName(QStringLiteral("pageHeader"));
    logo_->setObjectName(QStringLiteral("headerLogo"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(logo_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which pushes the last two widgets to the end; the layout
    // mirrors the row in right-to-left.
    layout->addStretch(1);
    layout->addWidget(switcher_, 0, Qt::AlignVCenter);
    layout->addSpacing(10);
    layout->addWidget(language_, 0, Qt::AlignVCenter);
    // Needs all three children to exist. setCompact() has no early return, so they receive the
    // value although compact_ is already false.
    setCompact(false);
}

void PageHeader::setCompact(bool compact) {
    compact_ = compact;
    logo_->setBox(compact ? QSize(112, 38) : QSize(132, 44));
    switcher_->setCompact(compact);
    language_->setCompact(compact);
}

void PageHeader::setSettings(const AppSettings& settings) { logo_->setSettings(settings); }

void PageHeader::retranslate() {
    switcher_->retranslate();
    language_->retranslate();
}

void PageHeader::applyLook(const LoginLook& look) {
    switcher_->setDark(look.dark);
    language_->applyLook(look);
}

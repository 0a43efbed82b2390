/*
 * Stacks a headline, a subtitle, a pill and the preview picture in a column centred vertically
 * between two stretches. setLayoutValues() switches between the compact and wide arrangement and
 * reapplies the fonts, which depend on it; retranslate() and applyLook() pass texts and colours on
 * to the children. The layout is changed in place, so the order in which the constructor adds the
 * items matters later.
 */
#include "features/auth/presentation/widgets/showcase_section.h"

#include "core/theme/two_tone_label.h"
#include "features/auth/presentation/widgets/api_base_pill.h"
#include "features/auth/presentation/widgets/login_preview_image.h"
#include "translations/app_translations.h"

#include <QVBoxLayout>

ShowcaseSection::ShowcaseSection(QWidget* parent)
    : QWidget(parent),
      layout_(new QVBoxLayout(this)),
      headline_(new TwoToneLabel(this)),
      subtitle_(new TwoToneLabel(this)),
      pill_(new ApiBasePill(this)),
      preview_(new LoginPreviewImage(this)) {
    setObjectName(QStringLiteral("showcaseSection"));
    headline_->setObjectName(QStringLiteral("showcaseHeadline"));
    subtitle_->setObjectName(QStringLiteral("showcaseSubtitle"));
    headline_->setLineHeight(1.04);
    subtitle_->setLineHeight(1.3);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Items: stretch, headline, gap, subtitle, gap, pill, gap, preview, stretch.
    layout_->addStretch(1);
    layout_->addWidget(headline_);
    layout_->addSpacing(18);
    layout_->addWidget(subtitle_);
    layout_->addSpacing(16);
    layout_->addWidget(pill_);
    layout_->addSpacing(20);
    layout_->addWidget(preview_);
    layout_->addStretch(1);
    // Comes after the items are added, because it looks one of them up by index.
    setLayoutValues(false, true, 610);
    retranslate();
}

void ShowcaseSection::setLayoutValues(bool compact, bool showPreview, int previewHeight) {
    compact_ = compact;
    // AlignLeading follows the layout direction, so the wide form starts at the right in
    // right-to-left.
    const Qt::Alignment horizontal = compact ? Qt::AlignHCenter : Qt::AlignLeading;
    layout_->setAlignment(headline_, horizontal);
    layout_->setAlignment(subtitle_, horizontal);
    layout_->setAlignment(pill_, horizontal);
    headline_->setAlignment(horizontal);
    subtitle_->setAlignment(horizontal);
    headline_->setMaximumWidth(compact ? 560 : 620);
    subtitle_->setMaximumWidth(compact ? 520 : 430);
    // Counting from 0, item 6 is the gap between pill and preview; an item inserted before it
    // would shift the index. A hidden preview takes no room in the layout, so its gap shrinks to 0
    // with it.
    if (auto* gap = layout_->itemAt(6)->spacerItem()) gap->changeSize(0, showPreview ? (compact ? 18 : 20) : 0);
    preview_->setVisible(showPreview);
    preview_->setCompact(compact);
    preview_->setPictureHeight(previewHeight);
    applyFonts();
    // A spacer's changeSize() does not notify the layout, which would otherwise keep using its
    // cached sizes.
    layout_->invalidate();
}

void ShowcaseSection::applyFonts() {
    // Starting from the widget's own font keeps its family; only size and weight are set here.
    QFont lead = font();
    lead.setPixelSize(compact_ ? 34 : 49);
    lead.setWeight(QFont::Black);
    headline_->setFonts(lead, lead);
    QFont body = font();
    body.setPixelSize(compact_ ? 14 : 15);
    subtitle_->setFonts(body, body);
}

void ShowcaseSection::retranslate() {
    headline_->setTexts(AppTranslations::text(QStringLiteral("hero_connect_chat")),
                        AppTranslations::text(QStringLiteral("hero_share_without_limits")));
    // The subtitle uses just the first of the label's two texts, and applyLook() gives both parts
    // one colour.
    subtitle_->setTexts(AppTranslations::text(QStringLiteral("hero_subtitle")), QString());
    pill_->refresh();
}

void ShowcaseSection::applyLook(const LoginLook& look) {
    headline_->setColors(look.strongText, look.primary);
    subtitle_->setColors(look.mutedText, look.mutedText);
    pill_->applyLook(look);
    // Only the dark flag is passed: the preview reads the primary colour from AppColors when it
    // renders its shading.
    preview_->setDark(look.dark);
}

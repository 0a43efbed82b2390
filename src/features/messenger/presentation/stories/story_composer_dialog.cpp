#include "features/messenger/presentation/stories/story_composer_dialog.h"

#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

#include <QVBoxLayout>

StoryComposerDialog::StoryComposerDialog(const StoryComposerDialogProps& props, QWidget* parent)
    : QDialog(parent), props_(props), placeholder_(new SectionPlaceholder) {
    setObjectName(QStringLiteral("storyComposerDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("add_story")));
    setAccessibleName(windowTitle());
    resize(480, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addWidget(placeholder_, 1);
    placeholder_->setMessage(AppTranslations::text(QStringLiteral("add_story")), props.userName, props.isDark);
    auto* close = new MessengerButton(MessengerButton::Variant::text);
    close->setObjectName(QStringLiteral("closeStoryComposer"));
    close->setLabel(AppTranslations::text(QStringLiteral("close")));
    layout->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &MessengerButton::clicked, this, &QDialog::reject);
}

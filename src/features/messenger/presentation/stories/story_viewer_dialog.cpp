#include "features/messenger/presentation/stories/story_viewer_dialog.h"

#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

#include <QTimer>
#include <QVBoxLayout>

StoryViewerDialog::StoryViewerDialog(const StoryViewerDialogProps& props, QWidget* parent)
    : QDialog(parent), props_(props), placeholder_(new SectionPlaceholder) {
    setObjectName(QStringLiteral("storyViewerDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("stories")));
    setAccessibleName(windowTitle());
    resize(420, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addWidget(placeholder_, 1);
    placeholder_->setMessage(props.group.displayName(), AppTranslations::text(QStringLiteral("stories")), props.isDark);
    auto* close = new MessengerButton(MessengerButton::Variant::text);
    close->setObjectName(QStringLiteral("closeStoryViewer"));
    close->setLabel(AppTranslations::text(QStringLiteral("close")));
    layout->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &MessengerButton::clicked, this, &QDialog::reject);
}

void StoryViewerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_ || props_.group.items().isEmpty()) return;
    shown_ = true;
    // After the first frame: the item is on screen.
    QTimer::singleShot(0, this, [this] { Q_EMIT markViewedRequested(props_.group.items().first()); });
}

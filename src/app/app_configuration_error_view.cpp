/*
 * Builds a static page with a bold title and, below it, the path of the configuration file, one
 * bulleted line per problem and a hint on how to start.
 */
#include "app/app_configuration_error_view.h"

#include <QLabel>
#include <QVBoxLayout>

AppConfigurationErrorView::AppConfigurationErrorView(const QString& path, const QStringList& problems, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appConfigurationErrorView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 48, 48, 48);
    // This stretch and the one at the end share the spare height, which keeps the text in the
    // vertical middle.
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("The deployment configuration cannot be used"), this);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QStringList lines{QStringLiteral("File: ") + path};
    for (const QString& problem : problems) lines << QStringLiteral("• ") + problem;
    lines << QString() << QStringLiteral("Start with --config FILE, or set VELMOR_CONFIG.");
    auto* details = new QLabel(lines.join(QLatin1Char('\n')), this);
    details->setObjectName(QStringLiteral("configurationProblems"));
    // Plain text shows a path or problem that contains markup characters literally.
    details->setTextFormat(Qt::PlainText);
    details->setWordWrap(true);
    details->setAlignment(Qt::AlignCenter);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details);
    layout->addStretch();
}

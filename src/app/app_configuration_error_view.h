#pragma once

#include <QStringList>
#include <QWidget>

// Shown instead of everything else when the deployment file is missing or incomplete:
// nothing is sent to any server then.
class AppConfigurationErrorView : public QWidget {
    Q_OBJECT
public:
    AppConfigurationErrorView(const QString& path, const QStringList& problems, QWidget* parent = nullptr);
};

#pragma once

#include <QFrame>

class QVBoxLayout;

// A rounded card with a title line, a muted subtitle line and the content below.
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    SettingsCard(const QString& title, const QString& subtitle, bool isDark, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return content_; }

private:
    QVBoxLayout* content_;
};

#pragma once

#include "features/auth/presentation/login_look.h"
#include "translations/language_code_text.h"

#include <QAbstractButton>

class QMenu;

// The header's language pill: shows the chosen code in capitals and opens a menu of the
// display languages by their native names.
class LanguageSelector : public QAbstractButton {
    Q_OBJECT
public:
    explicit LanguageSelector(QWidget* parent = nullptr);

    void setLanguageCode(const QString& code);
    QString languageCode() const { return code_; }
    QString shownText() const { return shownLanguageCode(code_); }
    void setCompact(bool compact);
    void retranslate();
    void applyLook(const LoginLook& look);
    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The code of the entry chosen, also when it is the one already shown.
    void languageChosen(const QString& code);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void openMenu();

    QString code_ = QStringLiteral("en");
    bool compact_ = false;
    LoginLook look_;
    QMenu* menu_;
};

#pragma once

#include <QAbstractButton>

// One display language to choose: its code in upper case as the leading mark, then its native
// name; the chosen one is filled in the accent colour.
class LanguageChip : public QAbstractButton {
    Q_OBJECT
public:
    LanguageChip(const QString& code, const QString& nativeName, bool selected, bool isDark,
                 QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString code_;
    QString name_;
    bool selected_;
    bool dark_;
};

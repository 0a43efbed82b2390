#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// A titled block of the contact panel; shared-content sections add their count and a see-all
// link, which is muted and ignores taps while inactive.
class PanelSection : public QWidget {
    Q_OBJECT
public:
    PanelSection(const QString& title, std::optional<qint64> count, bool seeAllActive, bool isDark,
                 QWidget* parent = nullptr);
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QPushButton* seeAllButton() const { return seeAll_; }
    QString countText() const;
    bool isSeeAllActive() const { return seeAllActive_; }

Q_SIGNALS:
    void seeAllRequested();

private:
    QVBoxLayout* column_;
    QLabel* count_ = nullptr;
    QPushButton* seeAll_ = nullptr;
    QWidget* content_ = nullptr;
    bool seeAllActive_;
};

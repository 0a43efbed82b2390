#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QTextLayout;

// Plain text in two runs (a lead and an accent in its own colour and weight) that wraps
// as one paragraph; "\n" breaks the line. Nothing in the texts is interpreted as markup.
class TwoToneLabel : public QWidget {
    Q_OBJECT
public:
    explicit TwoToneLabel(QWidget* parent = nullptr);

    void setTexts(const QString& lead, const QString& accent);
    QString text() const { return lead_ + accent_; }
    void setFonts(const QFont& lead, const QFont& accent);
    void setColors(const QColor& lead, const QColor& accent);
    // Qt::AlignLeading or Qt::AlignHCenter; leading follows the layout direction.
    void setAlignment(Qt::Alignment alignment);
    void setLineHeight(qreal factor);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the text out in `layout` for `width`; returns the height taken.
    qreal layOut(QTextLayout& layout, qreal width) const;
    void changed();

    QString lead_, accent_;
    QFont leadFont_, accentFont_;
    QColor leadColor_, accentColor_;
    Qt::Alignment alignment_ = Qt::AlignLeading;
    qreal lineHeight_ = 1.12;
};

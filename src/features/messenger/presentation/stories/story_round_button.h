#pragma once

#include "core/chat/chat_reaction_type.h"
#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

class CircularProgressIndicator;
class QVariantAnimation;

// The story screens' circular buttons: an icon or a reaction on a translucent disc with a thin
// ring; busy shows a small white spinner and takes no presses. A change of colours fades.
class StoryRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    StoryRoundButton(int diameter, QWidget* parent = nullptr);

    void setGlyph(AppIconGlyph glyph, int iconSize, QColor colour = Qt::white);
    std::optional<AppIconGlyph> glyph() const { return glyph_; }
    void setReaction(std::optional<ChatReactionType> type, QString key, int iconSize);
    // Fades over `fadeMs` when the button is on screen.
    void setColours(QColor fill, QColor ring);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    QColor fill() const { return fillTo_; }

    // Fades in or out over fadeMs. Faded out it is fully transparent and lets presses through
    // to what lies under it.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    qreal shownOpacity() const { return opacity_; }
    static constexpr int fadeMs = 160;
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int diameter_;
    std::optional<AppIconGlyph> glyph_;
    QColor iconColour_ = Qt::white;
    int iconSize_ = 18;
    bool isReaction_ = false;
    std::optional<ChatReactionType> reaction_;
    QString reactionKey_;
    QColor fillFrom_, fillTo_, ringFrom_, ringTo_;
    qreal fade_ = 1;
    QVariantAnimation* animation_;
    bool busy_ = false;
    CircularProgressIndicator* spinner_;
    bool shown_ = true;
    qreal opacity_ = 1;
    QVariantAnimation* showing_ = nullptr;
};

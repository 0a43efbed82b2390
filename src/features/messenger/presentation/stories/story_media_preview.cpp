/*
 * Shows the media picked for a story and asks for another, without choosing a file itself. A click
 * on one of its four buttons goes out as pickRequested with a type, and the shown media changes
 * when the owner calls setSelection. That call decodes a photo into picture_, swaps the empty area
 * for the replace buttons or back, positions them and repaints. Painting works from the stored
 * selection_ and picture_, so no file is read there.
 */
#include "features/messenger/presentation/stories/story_media_preview.h"

#include "translations/app_translations.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/stories/story_round_button.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int radius = 22;
// Limit in pixels for the longer side: a 4000 x 3000 photo is decoded as 1600 x 1200, while one of
// 1200 x 900 keeps its size.
constexpr int maxPreviewSide = 1600;

// Local files can be anything: read at most a bounded picture.
QImage readPreview(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the file. size() below reports the dimensions before that
    // turn, which does no harm because the bound is a square.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The scaled size has to be set before read(), so that the reader delivers the small picture
    // directly.
    if (size.isValid() && qMax(size.width(), size.height()) > maxPreviewSide)
        reader.setScaledSize(size.scaled(maxPreviewSide, maxPreviewSide, Qt::KeepAspectRatio));
    // A file that cannot be decoded gives a null image, which hasPicture() reports as false.
    return reader.read();
}

}  // namespace

// photo_ and video_ are children of empty_, so hiding empty_ hides them with the icon and title.
// The replace buttons belong to the widget itself and are in no layout; place() positions them.
StoryMediaPreview::StoryMediaPreview(bool isDark, QWidget* parent)
    : QWidget(parent),
      dark_(isDark),
      empty_(new QWidget(this)),
      photo_(new MessengerButton(MessengerButton::Variant::filled, empty_)),
      video_(new MessengerButton(MessengerButton::Variant::filled, empty_)),
      replacePhoto_(new StoryRoundButton(34, this)),
      replaceVideo_(new StoryRoundButton(34, this)) {
    setObjectName(QStringLiteral("storyMediaPreview"));
    setFixedHeight(areaHeight);
    auto* column = new QVBoxLayout(empty_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(AppIcon::pixmap(AppIconGlyph::photo, 40, AppNeutralColors::mutedText(isDark), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(AppTranslations::text(QStringLiteral("choose_story_media")), empty_);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; color: %1;")
                             .arg(AppNeutralColors::strongText(isDark).name()));
    column->addWidget(title);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    for (auto [button, label, glyph, type] :
         {std::tuple{photo_, AppTranslations::text(QStringLiteral("photo")), AppIconGlyph::photo, StoryComposerMediaType::image},
          std::tuple{video_, AppTranslations::text(QStringLiteral("video")), AppIconGlyph::video, StoryComposerMediaType::video}}) {
        button->setLabel(label);
        button->setIcon(glyph);
        button->setDark(isDark);
        button->setAccessibleName(label);
        // The type is copied into the lambda because the loop's bindings are gone by the time of
        // the click.
        connect(button, &QAbstractButton::clicked, this, [this, picked = type] { Q_EMIT pickRequested(picked); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    for (auto [button, tip, glyph, type] :
         {std::tuple{replacePhoto_, AppTranslations::text(QStringLiteral("replace_with_photo")), AppIconGlyph::photo, StoryComposerMediaType::image},
          std::tuple{replaceVideo_, AppTranslations::text(QStringLiteral("replace_with_video")), AppIconGlyph::video, StoryComposerMediaType::video}}) {
        button->setGlyph(glyph, 18);
        button->setColours(QColor(0, 0, 0, 107), Qt::transparent);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        connect(button, &QAbstractButton::clicked, this, [this, picked = type] { Q_EMIT pickRequested(picked); });
    }
    // Nothing is selected yet, so this decodes nothing; it hides the replace buttons and sets the
    // first positions.
    setSelection(std::nullopt);
}

QString StoryMediaPreview::fileName() const {
    return selection_ ? QFileInfo(selection_->path).fileName() : QString();
}

// Decoding happens in this call and blocks it, so it is done when the path or type differs from
// the stored one. Setting an equal selection again keeps the picture, even if the file has changed
// on disk. A video or an unreadable photo leaves picture_ null, yet it still counts as selected
// and its name is shown.
void StoryMediaPreview::setSelection(const std::optional<StoryComposerMediaSelection>& selection) {
    if (selection != selection_) {
        selection_ = selection;
        picture_ = selection && selection->type == StoryComposerMediaType::image ? readPreview(selection->path) : QImage();
    }
    empty_->setVisible(!selection_);
    replacePhoto_->setVisible(selection_.has_value());
    replaceVideo_->setVisible(selection_.has_value());
    place();
    update();
}

void StoryMediaPreview::setPickingEnabled(bool enabled) {
    // The casts give the list one element type, since the buttons are of two classes.
    for (QWidget* button : {static_cast<QWidget*>(photo_), static_cast<QWidget*>(video_),
                            static_cast<QWidget*>(replacePhoto_), static_cast<QWidget*>(replaceVideo_)})
        button->setEnabled(enabled);
}

void StoryMediaPreview::resizeEvent(QResizeEvent*) { place(); }

void StoryMediaPreview::place() {
    empty_->setGeometry(rect());
    // The photo button is placed from the video button's x, so the video button must move first.
    // With a width of 400 and buttons of 34, video lands at 400 - 12 - 34 = 354 and photo at 354 -
    // 8 - 34 = 312.
    replaceVideo_->move(width() - 12 - replaceVideo_->width(), 12);
    replacePhoto_->move(replaceVideo_->x() - 8 - replacePhoto_->width(), 12);
}

void StoryMediaPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half pixel inset centres the one pixel border on whole pixels, keeping it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    // Keeps the picture's square corners inside the rounded shape.
    painter.setClipPath(shape);
    if (!selection_) {
        painter.fillPath(shape, AppNeutralColors::raisedSurface(dark_));
    } else if (selection_->type == StoryComposerMediaType::image) {
        // This background shows beside a picture that doesn't fill the box, and alone when the
        // photo could not be read.
        painter.fillPath(shape, dark_ ? QColor(0xFF060B14u) : QColor(0xFFEEF1F7u));
        if (!picture_.isNull()) {
            QSizeF size = picture_.size();
            // Scales down but not up. In a 399 x 219 box a 1600 x 1200 picture is drawn at 292 x
            // 219, while a 200 x 100 one stays as it is, centred.
            if (size.width() > box.width() || size.height() > box.height()) size.scale(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), picture_);
        }
    } else {
        painter.fillPath(shape, AppColors::messengerBubbleGradientFor(dark_, box.width()));
        AppIcon::paint(painter, QRectF(box.center() - QPointF(26, 26), QSizeF(52, 52)), AppIconGlyph::video, Qt::white);
    }
    if (selection_) {
        // The file's name on a dark pill along the bottom.
        const QRectF pill(12, height() - 12 - 34, width() - 24, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 112));
        painter.drawRoundedRect(pill, 14, 14);
        const AppIconGlyph glyph =
            selection_->type == StoryComposerMediaType::image ? AppIconGlyph::photo : AppIconGlyph::video;
        AppIcon::paint(painter, QRectF(pill.left() + 12, pill.center().y() - 9, 18, 18), glyph, Qt::white);
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Starts the text after the left padding, the icon and a gap, 12 + 18 + 8 = 38 from the
        // pill's edge. A longer name is elided to the width left over.
        const QRectF text = pill.adjusted(12 + 18 + 8, 0, -12, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(font).elidedText(fileName(), Qt::ElideRight, int(text.width())));
    }
    // The border is centred on the clip's own outline, so with the clip on its outer half would be
    // cut away.
    painter.setClipping(false);
    painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
    // Clears the pill's dark brush, which would otherwise fill the whole shape over the picture.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

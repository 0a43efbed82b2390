/*
 * Plays one shared audio item in a card dialog, with InlineVoiceNote doing the playback and this
 * class only showing its state. Button clicks and slider moves go to the note; its changed signal
 * comes back to refresh(), which rereads the state and updates the widgets. An item without a URL
 * counts as failed from the start, so the dialog then shows the failure line instead of the
 * controls. Download and open are handed to SharedItemActions and do not depend on playback.
 */
#include "features/messenger/presentation/contact_info/shared_audio_player_dialog.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/contact_info/shared_item_actions.h"
#include "features/messenger/presentation/contact_info/shared_status_line.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/conversations/inline_voice_note.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shared/seek_slider.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shared/window_placement.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using std::chrono::milliseconds;

// The 48-pixel round play button on the brand gradient; a spinner while the source loads.
class PlayButton : public QAbstractButton {
public:
    // The 18-pixel spinner at 15 sits in the middle of the button: 15 + 18 + 15 = 48.
    explicit PlayButton(QWidget* parent) : QAbstractButton(parent), spinner_(new CircularProgressIndicator(this, 18, 2)) {
        setFixedSize(48, 48);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        spinner_->setColor(Qt::white);
        spinner_->move(15, 15);
    }
    // Loading outranks playing: while it is set, the spinner replaces the glyph and the button is
    // named "loading", whatever the playing flag says. The tooltip and accessible name change with
    // the state, because the button has no text of its own.
    void setState(bool loading, bool playing) {
        loading_ = loading;
        playing_ = playing;
        spinner_->setVisible(loading);
        const QString name = AppTranslations::text(loading   ? QStringLiteral("loading")
                                                   : playing ? QStringLiteral("pause")
                                                             : QStringLiteral("play"));
        setToolTip(name);
        setAccessibleName(name);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::brandGradient(width()));
        painter.drawEllipse(QRectF(rect()));
        if (hasFocus()) {
            painter.setPen(QPen(Qt::white, 1.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        // The glyph is left out while loading, since the spinner occupies the same place.
        if (!loading_)
            AppIcon::paint(painter, QRectF(14, 14, 20, 20), playing_ ? AppIconGlyph::pause : AppIconGlyph::play, Qt::white);
    }

private:
    CircularProgressIndicator* spinner_;
    // Starts as loading, so no play glyph is painted before the first setState call.
    bool loading_ = true;
    bool playing_ = false;
};

// Makes the look shared by the download and open buttons. The disabled rule mutes the text, which
// shows on the open button when the item has no link.
QPushButton* outlinedButton(AppIconGlyph glyph, const QString& text, bool dark, QWidget* parent) {
    auto* button = new QPushButton(AppIcon::icon(glyph, 18, AppColors::messengerAccentFor(dark)), text, parent);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                         " border-radius: 12px; font-weight: 600; padding: 0 12px; }"
                                         " QPushButton:disabled { color: %3; }")
                              .arg(AppNeutralColors::strongText(dark).name(), AppNeutralColors::border(dark).name(),
                                   AppNeutralColors::mutedText(dark).name()));
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, so controls_ must be declared
// before play_, slider_ and the two time labels, which take it as their parent. Hiding controls_
// then hides them all at once.
SharedAudioPlayerDialog::SharedAudioPlayerDialog(const ChatSharedItem& item, bool isDark, QWidget* parent)
    : RoundedCardDialog(18, isDark, parent), item_(item), hasUrl_(!item.displayUrl().trimmed().isEmpty()),
      note_(new InlineVoiceNote(item.displayUrl(), this)), controls_(new QWidget(this)), failure_(new QLabel(this)),
      play_(new PlayButton(controls_)), slider_(new SeekSlider(controls_)),
      positionLabel_(new QLabel(controls_)), durationLabel_(new QLabel(controls_)),
      download_(outlinedButton(AppIconGlyph::download, AppTranslations::text(QStringLiteral("download")), isDark, this)),
      open_(outlinedButton(AppIconGlyph::openExternal, AppTranslations::text(QStringLiteral("open")), isDark, this)) {
    setObjectName(QStringLiteral("sharedAudioPlayer"));
    // Set first, because the accessible name here and the title label further down read it back
    // through windowTitle().
    setWindowTitle(MessengerViewHelpers::sharedItemTitle(item));
    setAccessibleName(windowTitle());
    const QColor muted = AppNeutralColors::mutedText(isDark);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* tile = new QLabel(this);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    // Rendered for the screen's pixel ratio, so the icon stays sharp on high-density displays.
    tile->setPixmap(AppIcon::pixmap(AppIconGlyph::audioFile, 22, QColor(0xFF8B5CF6u), devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("background: rgba(139,92,246,41); border-radius: 12px;"));
    header->addWidget(tile);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new ElidedLabel(this);
    title->setFullText(windowTitle());
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(AppNeutralColors::strongText(isDark).name()));
    auto* subtitle = new ElidedLabel(this);
    subtitle->setFullText(MessengerViewHelpers::sharedItemSubtitle(item));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* close = new MessengerActionIcon({AppIconGlyph::close, isDark, true, AppTranslations::text(QStringLiteral("close")), false}, this);
    close->setObjectName(QStringLiteral("closeAudioPlayer"));
    connect(close, &MessengerActionIcon::tapped, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(22);

    failure_->setText(AppTranslations::text(QStringLiteral("unable_to_play_audio")));
    failure_->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    failure_->setMinimumHeight(SharedStatusLine::lineHeight);
    // The failure line and controls_ follow each other in the column, and refresh() shows exactly
    // one of them, so they appear to share one place.
    failure_->hide();
    column->addWidget(failure_);

    auto* controlsRow = new QHBoxLayout(controls_);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    controlsRow->setSpacing(14);
    controlsRow->addWidget(play_, 0, Qt::AlignVCenter);
    auto* track = new QVBoxLayout;
    track->setSpacing(4);
    slider_->setObjectName(QStringLiteral("audioPosition"));
    slider_->setAccessibleName(AppTranslations::text(QStringLiteral("playback_position")));
    QColor rest = muted;
    rest.setAlphaF(0.22);
    slider_->setTrack({.played = AppColors::brandPrimary(), .rest = rest});
    track->addWidget(slider_);
    auto* times = new QHBoxLayout;
    positionLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    durationLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    times->addWidget(positionLabel_);
    times->addStretch(1);
    times->addWidget(durationLabel_);
    track->addLayout(times);
    controlsRow->addLayout(track, 1);
    column->addWidget(controls_);
    column->addSpacing(22);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    download_->setObjectName(QStringLiteral("audioDownload"));
    open_->setObjectName(QStringLiteral("audioOpen"));
    buttons->addWidget(download_, 1);
    buttons->addWidget(open_, 1);
    column->addLayout(buttons);
    // The same test as hasUrl_: a link of nothing but spaces counts as none.
    open_->setEnabled(!item.displayUrl().trimmed().isEmpty());

    connect(play_, &QAbstractButton::clicked, this, &SharedAudioPlayerDialog::togglePlayback);
    // refresh() updates the slider with its signals blocked, so the progress of playback does not
    // come back here as a seek.
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) { note_->seekTo(value); });
    // Guards against the parent being deleted before the click: the guarded pointer then reads
    // null and the download runs with this dialog as its widget. The lambda holds its own copy, as
    // this local ends with the constructor.
    QPointer<QWidget> owner = parent;
    connect(download_, &QPushButton::clicked, this, [this, owner] {
        SharedItemActions::download(owner ? owner.data() : this, item_);
    });
    connect(open_, &QPushButton::clicked, this, [this] { SharedItemActions::openLink(item_.displayUrl()); });

    // Connected before the first refresh() call, which fills in the labels, the slider and the
    // button without waiting for the note to report a change.
    connect(note_, &InlineVoiceNote::changed, this, &SharedAudioPlayerDialog::refresh);
    refresh();
}

// The note is a child object, so it is deleted by the base class only after this destructor has
// finished. Without the disconnect, a changed signal sent during that teardown would call
// refresh() on a dialog whose own members are already gone.
SharedAudioPlayerDialog::~SharedAudioPlayerDialog() {
    // Nothing the player says from here on reaches the dialog.
    note_->disconnect(this);
}

// Without a URL there is nothing to wait for, so the dialog is never loading then, whatever the
// note says; isFailed() answers true instead.
bool SharedAudioPlayerDialog::isLoading() const { return hasUrl_ && note_->isLoading(); }
bool SharedAudioPlayerDialog::isPlaying() const { return note_->isPlaying(); }
bool SharedAudioPlayerDialog::isFailed() const { return !hasUrl_ || note_->hasError(); }
milliseconds SharedAudioPlayerDialog::duration() const { return note_->duration(); }
milliseconds SharedAudioPlayerDialog::position() const { return note_->position(); }

void SharedAudioPlayerDialog::togglePlayback() {
    // A note that failed would open externally; here the Open button does that.
    if (isFailed() || isLoading()) return;
    note_->togglePlayback();
}

QString SharedAudioPlayerDialog::positionText() const { return positionLabel_->text(); }
QString SharedAudioPlayerDialog::durationText() const { return durationLabel_->text(); }
// Asks isHidden() and not isVisible(), because a child of a dialog that has not been shown yet is
// not visible even when it is set to appear.
QString SharedAudioPlayerDialog::failureText() const { return failure_->isHidden() ? QString() : failure_->text(); }

// Rebuilds everything that depends on the note from its current state, so it can be called at any
// time and as often as needed. It keeps no earlier values to compare with.
void SharedAudioPlayerDialog::refresh() {
    const bool failed = isFailed();
    failure_->setVisible(failed);
    controls_->setVisible(!failed);
    // play_ is held under a more general type, because PlayButton exists only in this source file.
    // The cast holds as long as the constructor creates a PlayButton for it.
    static_cast<PlayButton*>(play_)->setState(isLoading(), isPlaying());
    // Lasts to the end of the method and covers the range as well as the value, since a smaller
    // range can change the value by itself.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, note_->seekMaximum());
    // While the user holds the handle its position is left alone; otherwise each progress update
    // would pull it out of their hand. The time labels below still follow the note.
    if (!slider_->isSliderDown()) slider_->setValue(note_->seekValue());
    slider_->setEnabled(note_->isSeekEnabled());
    positionLabel_->setText(MessengerViewHelpers::formatAudioDuration(note_->position()));
    durationLabel_->setText(MessengerViewHelpers::formatAudioDuration(note_->duration()));
}

// Runs at each show, so the placement uses the current size hint for the height. The scrim is put
// up only when the placement call returns true, and the base class receives the event in both
// cases, after the dialog has been placed.
void SharedAudioPlayerDialog::showEvent(QShowEvent* event) {
    if (WindowPlacement::centreOverMainWindow(this, QSize(2 * inset, 2 * inset), QSize(maxWidth, sizeHint().height())))
        ModalScrim::coverWindowsWhileOpen(this);
    RoundedCardDialog::showEvent(event);
}

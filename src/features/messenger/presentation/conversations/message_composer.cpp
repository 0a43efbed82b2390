/*
 * Runs the message input bar and the floating emoji, sticker and GIF panel that belongs to it.
 * State comes in through setValues(), which derives rules_ from it, and those rules decide what is
 * enabled, which clicks count and how the buttons look; what the member does leaves as signals.
 * Opening or closing the panel goes through setPickerOpen(), which feeds, places and fades it,
 * installs or removes an application-wide event filter and animates the bar's height. The field
 * and values_.text are kept equal by writing values_.text first, so that the field's change
 * handler can tell the member's edits from the program's own. lastInsertOffset_ and the saved
 * selection carry the insertion point from one picked emoji to the next.
 */
#include "features/messenger/presentation/conversations/message_composer.h"

#include "core/diagnostic_console.h"
#include "core/theme/bare_field_style.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/scale_fade_effect.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QVariantAnimation>

#include <limits>

namespace {

QString translated(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// `widget` or one of its ancestors is `ancestor`, across windows (a drop-down's pop-up too).
bool isWithin(const QWidget* widget, const QWidget* ancestor) {
    // The walk starts at `widget` itself, so a widget counts as within itself. A null widget, such
    // as QApplication::focusWidget() when nothing has the focus, gives false.
    for (; widget; widget = widget->parentWidget())
        if (widget == ancestor) return true;
    return false;
}

// QToolButton's default focus policy takes the focus by Tab but not by click, so pressing one of
// these leaves the caret and selection in the field.
QToolButton* iconButton(const QString& name, int side, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(side, side);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Members are initialised in the order the class declares them, and spinner_ takes send_ as its
// parent, so send_ has to stay declared before spinner_.
MessageComposer::MessageComposer(QWidget* parent)
    : QWidget(parent), attach_(iconButton(QStringLiteral("composerAttach"), 36, this)), field_(new QLineEdit(this)),
      emoji_(iconButton(QStringLiteral("composerEmoji"), 34, this)), elapsed_(new QLabel(this)),
      microphone_(iconButton(QStringLiteral("composerMicrophone"), 38, this)),
      send_(iconButton(QStringLiteral("composerSend"), 40, this)), spinner_(new CircularProgressIndicator(send_, 20, 2)) {
    setObjectName(QStringLiteral("messageComposer"));
    setFixedHeight(barHeight);
    // Made here and not on first use, because resizeForPicker() and isResizing() use it without a
    // null check. fade_ is the opposite: fadePicker() creates it and isFading() tests for it.
    heightAnimation_ = new QVariantAnimation(this);
    heightAnimation_->setDuration(resizeMs);
    heightAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(heightAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHeightKeepingBar(value.toInt()); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 8, 6);
    row->setSpacing(0);
    row->addWidget(attach_);
    row->addSpacing(8);
    row->addWidget(field_, 1);
    row->addWidget(emoji_);
    row->addSpacing(8);
    row->addWidget(elapsed_);
    row->addSpacing(8);
    row->addWidget(microphone_);
    row->addSpacing(10);
    row->addWidget(send_);
    field_->setObjectName(QStringLiteral("composerField"));
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Qt's default cuts a pasted text at 32,767 characters without a word; the server judges length.
    field_->setMaxLength(std::numeric_limits<int>::max());
    // The spinner is a child of the send button and sits in no layout, so this position is in the
    // button's own coordinates.
    spinner_->move(10, 10);
    spinner_->setColor(Qt::white);
    spinner_->hide();

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("composerAttachMenu"));
    QAction* image = menu->addAction(QString());
    QAction* video = menu->addAction(QString());
    QAction* file = menu->addAction(QString());
    // The order matters: retranslate() and styleButtons() match texts and icons to these actions
    // by index. The list must also be filled before retranslate() runs below.
    attachActions_ = {image, video, file};
    // Choosing what to attach, recording and sending each close the panel first.
    const auto attachThen = [this](void (MessageComposer::*signal)()) {
        return [this, signal] {
            closePicker();
            Q_EMIT(this->*signal)();
        };
    };
    connect(image, &QAction::triggered, this, attachThen(&MessageComposer::pickImageRequested));
    connect(video, &QAction::triggered, this, attachThen(&MessageComposer::pickVideoRequested));
    connect(file, &QAction::triggered, this, attachThen(&MessageComposer::pickFileRequested));
    retranslate();
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, &MessageComposer::retranslate);
    // Rounded where the window system draws no translucent corners.
    connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // Built again at each showing, because the size hint changes with the translated texts.
        // The radius of 16 matches the border radius in the menu's style sheet.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(), QSizeF(menu->sizeHint())), 16, 16);
        menu->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    });
    connect(attach_, &QToolButton::clicked, this, [this, menu] {
        if (!rules_.attachActive) return;
        // Opens upwards: a menu 160 pixels high gets its top 164 pixels above the button's top
        // edge, which leaves a gap of 4.
        menu->popup(attach_->mapToGlobal(QPoint(0, -menu->sizeHint().height() - 4)));
    });
    // Every change the workspace did not make itself is the member's: typed, or written through
    // the accessible text interface (dictation), which never emits textEdited.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // insertEmoji(), replaceText() and setValues() store the new text in values_.text before
        // they call setText(), so their own changes stop here. Without that order a text from the
        // workspace would be sent back to it as an edit, and a picked emoji would lose
        // lastInsertOffset_.
        if (text == values_.text) return;
        lastInsertOffset_.reset();
        values_.text = text;
        Q_EMIT textEdited(text);
    });
    const auto send = [this] {
        if (!rules_.sendActive) return;
        closePicker();
        Q_EMIT sendRequested();
    };
    connect(field_, &QLineEdit::returnPressed, this, send);
    connect(send_, &QToolButton::clicked, this, send);
    connect(emoji_, &QToolButton::clicked, this, &MessageComposer::togglePicker);
    connect(microphone_, &QToolButton::clicked, this, [this] {
        if (!rules_.microphoneActive) return;
        // The offset stays: the member may go on picking after the note.
        const std::optional<int> offset = lastInsertOffset_;
        closePicker();
        lastInsertOffset_ = offset;
        const auto& conversation = values_.inputs.conversation;
        const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
        DiagnosticConsole::writeLine(QStringLiteral("[CHAT][VOICE] Mic button pressed: conversationId=%1, userId=%2, "
                                                    "isSending=%3, isUploading=%4, isRecording=%5")
                                         .arg(conversation ? conversation->conversationId() : QString(),
                                              conversation ? conversation->userId() : QString(),
                                              flag(values_.inputs.isSending), flag(values_.inputs.isUploading),
                                              flag(values_.inputs.isRecording)));
        Q_EMIT toggleVoiceRecordingRequested();
    });
    field_->installEventFilter(this);
    // This shortcut works while the focus is in the composer or its children. The panel is a
    // sibling, not a child, so ensurePicker() gives it a shortcut of its own.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &MessageComposer::escape);
    // Applies the rules for empty inputs, so the enabled states, hint and icons are set before the
    // first real values come. styledLook_ is still empty, so restyle() does its full work here.
    setValues({});
}

// The panel's Qt parent is the composer's parent, so destroying the composer would not take it
// along. When the panel was never opened the pointer is null and the delete does nothing.
MessageComposer::~MessageComposer() { delete picker_; }

void MessageComposer::ensurePicker() {
    // Creates the panel at most once. Without a parent widget there is nowhere to float it,
    // picker_ stays null and togglePicker() gives up. preferences_ is handed over here only, so
    // setPreferences() has to come before the first opening to have an effect.
    if (picker_ || !parentWidget()) return;
    picker_ = new EmojiPickerPanel(preferences_, parentWidget());
    picker_->hide();
    // Tab goes from the Emoji button into the open panel.
    ReadingOrderFocus::readAfter(picker_, emoji_);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), picker_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &MessageComposer::closePicker);
    // An emoji leaves the panel open for further picks, while a sticker or the choice of a GIF
    // closes it before the signal goes out.
    connect(picker_, &EmojiPickerPanel::emojiSelected, this, &MessageComposer::insertEmoji);
    connect(picker_, &EmojiPickerPanel::stickerSelected, this, [this](const ChatStickerItem& sticker) {
        closePicker();
        Q_EMIT stickerSelected(sticker);
    });
    connect(picker_, &EmojiPickerPanel::pickGif, this, [this] {
        closePicker();
        Q_EMIT pickGifRequested();
    });
    connect(picker_, &EmojiPickerPanel::sendGif, this, &MessageComposer::sendGifUrl);
    connect(picker_, &EmojiPickerPanel::retryStickers, this, &MessageComposer::loadStickersRequested);
    connect(picker_, &EmojiPickerPanel::tabSelected, this, [this](int tab) {
        // Tab 1 asks for stickers only when the catalog is empty and no load is running, so going
        // back and forth between tabs does not start a second load.
        if (tab == 1 && values_.stickerCatalog.items().isEmpty() && !values_.isLoadingStickers)
            Q_EMIT loadStickersRequested();
    });
}

// Does nothing while the panel is closed, so setPickerOpen() must set pickerOpen_ before calling
// it. It starts from the panel's present props and replaces four of them, which keeps the others,
// such as the selected tab.
void MessageComposer::feedPicker() {
    if (!picker_ || !pickerOpen_) return;
    EmojiPickerPanelProps props = picker_->props();
    props.isDark = values_.isDark;
    props.stickerCatalog = values_.stickerCatalog;
    props.isLoadingStickers = values_.isLoadingStickers;
    props.stickerError = values_.stickerError;
    // An unrelated change of the workspace leaves the panel as it is.
    if (!(props == picker_->props())) picker_->setProps(props);
}

// The composer's geometry() can be used directly because panel and composer share a parent and so
// a coordinate system. Each step of the height animation resizes the composer and leads back here
// through resizeEvent(); that settles because resizeForPicker() returns once the target height is
// already right.
void MessageComposer::placePicker() {
    if (!picker_ || !pickerOpen_ || !parentWidget()) return;
    picker_->setGeometry(MessageComposerRules::pickerPanelGeometry(geometry(), parentWidget()->rect(),
                                                                  window()->height(),
                                                                  layoutDirection() == Qt::RightToLeft));
    picker_->raise();
    // A taller or shorter window changes the panel, and with it the room the composer makes.
    resizeForPicker();
}

void MessageComposer::togglePicker() {
    if (pickerOpen_) {
        closePicker();
        return;
    }
    // Tested after the closing branch, so an open panel can be closed even when the field is
    // disabled, but not opened.
    if (!rules_.fieldEnabled) return;
    ensurePicker();
    if (!picker_) return;
    // A new opening starts from the caret or selection, not from where the last emoji of an
    // earlier opening went.
    lastInsertOffset_.reset();
    // Always on the Emoji tab, its recent list read again.
    EmojiPickerPanelProps props = picker_->props();
    props.pickerTab = 0;
    picker_->setProps(props);
    picker_->showEmojiCategory(0);
    setPickerOpen(true);
}

// The offset is forgotten even when the panel is already closed. Callers that want picking to go
// on at the same place, the microphone handler and setValues(), save it before the call and put it
// back afterwards.
void MessageComposer::closePicker() {
    lastInsertOffset_.reset();
    if (!pickerOpen_) return;
    // Must be read before the panel closes, because hiding a widget that holds the focus moves the
    // focus away. The field takes it back only if the panel had it, so a focus elsewhere is left
    // alone.
    const bool hadFocus = picker_ && isWithin(QApplication::focusWidget(), picker_);
    setPickerOpen(false);
    if (hadFocus && field_->isEnabled()) field_->setFocus(Qt::OtherFocusReason);
}

void MessageComposer::setPickerOpen(bool open) {
    // Set first, because feedPicker(), placePicker(), wantedHeight() and the end of a fade all
    // read it.
    pickerOpen_ = open;
    if (picker_) {
        if (open) {
            // Content and position are set before show(), so the panel does not appear with old
            // stickers or in an old place.
            feedPicker();
            placePicker();
            picker_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            picker_->show();
            picker_->raise();
            // On the whole application, because the clicks and Escape presses that close the panel
            // may go to widgets outside the composer. It is there only while the panel is open, or
            // for the rest of a click that closed it.
            qApp->installEventFilter(this);
        } else {
            qApp->removeEventFilter(this);
            // While it fades out it is only a picture: the pointer goes to what lies under it.
            picker_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        }
        fadePicker(open);
    }
    resizeForPicker();
    restyle();
}

void MessageComposer::fadePicker(bool in) {
    if (!fade_) {
        fade_ = new QVariantAnimation(this);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (auto* effect = picker_ ? qobject_cast<ScaleFadeEffect*>(picker_->graphicsEffect()) : nullptr)
                effect->setProgress(value.toReal());
        });
        // Qt sends finished only when the animation reaches its end, not on stop(). A fade-out
        // turned round by a new opening therefore does not hide the panel, and pickerOpen_ is read
        // at the end, not when the fade began.
        connect(fade_, &QVariantAnimation::finished, this, [this] {
            if (!picker_) return;
            // Drawn straight again once it stands: the effect costs every paint.
            picker_->setGraphicsEffect(nullptr);
            if (!pickerOpen_) picker_->hide();
        });
    }
    auto* effect = qobject_cast<ScaleFadeEffect*>(picker_->graphicsEffect());
    // A fade that is turned round goes on from where it stands: closing at progress 0.6 runs from
    // 0.6 to 0, without a jump to 1. With no effect in place the panel is fully hidden or fully
    // shown, so it starts at 0 or 1.
    const qreal from = effect ? effect->progress() : (in ? 0.0 : 1.0);
    fade_->stop();
    // Nothing can be seen to fade, so the end state is set at once. The running animation was
    // stopped just before, so it cannot finish later and change this.
    if (!picker_->isVisible() || !isVisible()) {
        picker_->setGraphicsEffect(nullptr);
        if (!in) picker_->hide();
        return;
    }
    // Fading, and growing from just smaller about the corner by the emoji button.
    const Qt::Corner corner = layoutDirection() == Qt::RightToLeft ? Qt::BottomLeftCorner : Qt::BottomRightCorner;
    if (!effect) {
        effect = new ScaleFadeEffect(corner, picker_);
        picker_->setGraphicsEffect(effect);
    }
    effect->setAnchor(corner);
    effect->setProgress(from);
    fade_->setDuration(in ? fadeInMs : fadeOutMs);
    fade_->setEasingCurve(in ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    fade_->setStartValue(from);
    fade_->setEndValue(in ? 1.0 : 0.0);
    fade_->start();
}

bool MessageComposer::isFading() const { return fade_ && fade_->state() == QAbstractAnimation::Running; }

bool MessageComposer::isResizing() const { return heightAnimation_->state() == QAbstractAnimation::Running; }

int MessageComposer::wantedHeight() const {
    if (!pickerOpen_ || !picker_) return barHeight;
    // A panel 320 high asks for 320 + 74 = 394. The bar itself takes 54 of that, which leaves 340
    // above it, 20 more than the panel's height.
    return picker_->height() + pickerRoom;
}

void MessageComposer::resizeForPicker() {
    const int wanted = wantedHeight();
    // During an animation the comparison uses its end, not the passing height. On the way to 394,
    // at 200, another call that wants 394 changes nothing, so the animation is not restarted at
    // each step. If the panel closes at that moment, 54 differs from 394 and a new run starts from
    // 200.
    const int target = heightAnimation_->state() == QAbstractAnimation::Running ? heightAnimation_->endValue().toInt()
                                                                                : height();
    if (wanted == target) return;
    heightAnimation_->stop();
    // Not on screen: nothing to see move.
    if (!isVisible()) {
        setHeightKeepingBar(wanted);
        return;
    }
    heightAnimation_->setStartValue(height());
    heightAnimation_->setEndValue(wanted);
    heightAnimation_->start();
}

void MessageComposer::setHeightKeepingBar(int height) {
    // The bar stays at the foot; the room above it is where the panel floats.
    setFixedHeight(height);
    // The top margin takes up all the extra height. At 394 it is 6 + 394 - 54 = 346, which leaves
    // 394 - 346 - 6 = 42 for the row, the same as 54 - 12 in the closed bar, so the buttons and
    // field do not change size.
    if (auto* row = layout()) row->setContentsMargins(10, 6 + height - barHeight, 8, 6);
    update();
}

void MessageComposer::sendGifUrl(const QString& text) {
    const QString url = text.trimmed();
    // A blank address does nothing; one the workspace refuses stays in the field for a fix.
    if (url.isEmpty() || !rules_.sendActive) return;
    // Validity only decides whether the panel closes and its address field is cleared. The signal
    // goes out either way, with the trimmed address.
    const bool valid = MessageComposerRules::isValidGifUrl(url);
    if (valid) {
        closePicker();
        if (picker_) picker_->gifUrlField()->clear();
    }
    Q_EMIT sendGifUrlRequested(url);
}

// One press does one thing: with the panel open during an edit, the first Escape closes the panel
// and a second one cancels the edit.
void MessageComposer::escape() {
    if (pickerOpen_) closePicker();
    else if (values_.inputs.isEditing) Q_EMIT cancelEditRequested();
}

void MessageComposer::insertEmoji(const QString& emoji) {
    if (emoji.isEmpty() || !rules_.fieldEnabled) return;
    const QString text = field_->text();
    const int length = int(text.size());
    int start = length;
    int end = length;
    // The first match wins: the place after the last pick, the live selection, the live caret, the
    // selection saved when the field lost focus, and else the end of the text. The range check is
    // needed because replaceText() or setValues() may have shortened the text since the offset was
    // stored.
    if (lastInsertOffset_ && *lastInsertOffset_ >= 0 && *lastInsertOffset_ <= length) {
        start = end = *lastInsertOffset_;
    } else if (field_->hasFocus() && field_->hasSelectedText()) {
        start = field_->selectionStart();
        end = start + int(field_->selectedText().size());
    } else if (field_->hasFocus()) {
        start = end = field_->cursorPosition();
    } else if (selectionStart_ >= 0 && selectionEnd_ >= 0) {
        // The text may have become shorter since the field lost focus, so both ends are cut to its
        // length. Both are -1 until the field first loses focus or an emoji is inserted.
        start = std::min(selectionStart_, length);
        end = std::min(selectionEnd_, length);
    }
    // Offsets count UTF-16 units, not visible characters. With "hello world", the caret at 5 and
    // an emoji of two units, the text becomes "hello", emoji, " world" and the caret goes to 7,
    // where the next pick is inserted.
    const QString next = text.left(start) + emoji + text.mid(end);
    const int caret = start + int(emoji.size());
    // Before setText(), so the change handler sees equal texts: it then neither clears the offset
    // nor emits textEdited, which is sent once at the end.
    values_.text = next;
    field_->setText(next);
    lastInsertOffset_ = caret;
    // setText() leaves the cursor at the end of the text, so it has to be put back behind the
    // emoji.
    field_->setCursorPosition(caret);
    selectionStart_ = selectionEnd_ = caret;
    field_->setFocus(Qt::OtherFocusReason);
    // Sent last, so that a receiver that answers by calling setValues() finds the text, caret and
    // offset already in place.
    Q_EMIT textEdited(next);
}

// Serves both the filter on the field and the one on the application, so while the panel is open
// an event of the field can pass through here twice. The steps for the field give the same result
// the second time. Returning true keeps the event from its target.
bool MessageComposer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        // The ring round the field is painted by the composer, not by the field, so a change of
        // focus has to repaint the composer.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
        if (event->type() == QEvent::MouseButtonPress) {
            lastInsertOffset_.reset();
        } else if (event->type() == QEvent::FocusOut) {
            // Before the field drops its selection: an emoji picked next replaces it.
            selectionStart_ = field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition();
            selectionEnd_ = field_->hasSelectedText() ? selectionStart_ + int(field_->selectedText().size())
                                                      : selectionStart_;
        }
    }
    // The click that closed the panel ends here: its release must not finish a click either.
    if (swallowingClick_ && watched->isWidgetType()) {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
            if (event->type() == QEvent::MouseButtonRelease) {
                swallowingClick_ = false;
                // The application filter was kept only for this release. If the panel has been
                // opened again in the meantime it is still needed and stays.
                if (!pickerOpen_) qApp->removeEventFilter(this);
            }
            return true;
        }
        // A new press means the awaited release did not come, so this click is not swallowed.
        if (event->type() == QEvent::MouseButtonPress) swallowingClick_ = false;
    }
    // The emoji button takes no keyboard, so the keyboard may be anywhere in the window while
    // the panel is open: Escape closes the panel from there too, rather than leaving it for the
    // next click, which the panel would take for itself.
    if (pickerOpen_ && event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier
        && static_cast<QWidget*>(watched)->window() == window()) {
        closePicker();
        return true;
    }
    // A click anywhere else in this window closes the panel, and only that: what lies under it
    // is not pressed too. A click into the message field still places the caret. A click in
    // another window (a ringing call's Answer) is that window's alone.
    if (pickerOpen_ && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The emoji button is left out because its own click runs togglePicker(): closing on the
        // press would make the release open the panel again. The panel's own children and pop-ups
        // are left out so that they can be used.
        if (widget->window() == window() && !isWithin(widget, picker_) && !isWithin(widget, emoji_)) {
            closePicker();
            if (!isWithin(widget, field_)) {
                swallowingClick_ = true;
                // closePicker() has just removed the application filter, and without it the
                // release would go to the widget below. A press in the field skips this and goes
                // on to it, to place the caret.
                qApp->installEventFilter(this);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageComposer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePicker();
    // The hint's size depends on the field's width, so a new width may need a new style. restyle()
    // returns early when the size comes out the same.
    restyle();
}

int MessageComposer::hintPixelSize() const {
    // A long hint of a field nobody can type in (recording, blocked) takes a smaller size
    // rather than losing its end; the typed text keeps the full size.
    if (rules_.fieldEnabled || !field_->text().isEmpty() || field_->width() <= 0) return fieldPixelSize;
    QFont font = field_->font();
    constexpr int least = 12;
    // Tries 15, 14 and 13 and takes the first that fits, keeping 8 pixels spare: in a field 200
    // wide the hint may measure up to 192. If none fits, 12 is used without measuring, and the
    // hint may still be cut.
    for (int px = fieldPixelSize; px > least; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(rules_.hint) <= field_->width() - 8) return px;
    }
    return least;
}

// The panel is not a child of the composer, so it does not move along and has to be placed again.
void MessageComposer::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placePicker();
}

// When the field cannot take the keyboard yet, the giveBack() in setValues() completes this once
// the rules enable the field.
void MessageComposer::takeKeyboard() { keyboard_.hand(field_); }

void MessageComposer::setValues(const Values& values) {
    // Values and rules are replaced together before anything else, because the calls below read
    // both, and the field's change handler compares with values_.text.
    values_ = values;
    rules_ = MessageComposerRules::forInputs(values.inputs);
    // A composer that may no longer be written in (none open, blocked, recording) closes the
    // panel, so nothing is picked into a disabled field.
    if (pickerOpen_ && !rules_.fieldEnabled) {
        const std::optional<int> offset = lastInsertOffset_;
        // Runs while the field still has its earlier enabled state, so a keyboard held by the
        // panel can return to the field before the field is disabled below. The offset is restored
        // so that picking can go on at the same place after a recording.
        closePicker();
        lastInsertOffset_ = offset;
    }
    feedPicker();
    // Only a real difference replaces the field, so the caret and the typed text stay.
    if (field_->text() != values.text) field_->setText(values.text);
    field_->setPlaceholderText(rules_.hint);
    // A reload (after a call, say) closes the conversation for a moment.
    keyboard_.across(field_, [this] {
        field_->setEnabled(rules_.fieldEnabled);
        emoji_->setEnabled(rules_.fieldEnabled);
        for (QToolButton* button : {attach_, microphone_, send_}) button->setEnabled(rules_.buttonsEnabled);
    });
    // Has to follow the enabling above, since a disabled widget cannot take the focus.
    if (rules_.fieldEnabled) keyboard_.giveBack();
    elapsed_->setVisible(values.inputs.isRecording);
    const QString elapsed = MessengerViewHelpers::formatAudioDuration(values.recordingDuration);
    if (elapsed_->text() != elapsed) elapsed_->setText(elapsed);
    spinner_->setVisible(rules_.sendShowsSpinner);
    restyle();
}

void MessageComposer::replaceText(const QString& text) {
    // Stored before the field changes, so the new text is not reported back as the member's edit.
    // When the field already holds this text it is left alone, and the caret with it.
    values_.text = text;
    if (field_->text() != text) field_->setText(text);
}

void MessageComposer::restyle() {
    const Values& values = values_;
    // Icons and style sheets repaint when set, so only a change of look sets them again.
    const QString look = QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8").arg(values.isDark).arg(values.inputs.isRecording)
                             .arg(rules_.sendFilled).arg(rules_.sendShowsSpinner).arg(int(layoutDirection()))
                             .arg(pickerOpen_).arg(hintPixelSize()).arg(values.inputs.isMicrophoneWaiting);
    if (look == styledLook_) return;
    // Stored before styling, so if the styling itself resizes the composer and leads back here
    // with the same look, that call returns at once.
    styledLook_ = look;
    styleButtons();
    update();
}

void MessageComposer::retranslate() {
    attach_->setToolTip(translated("attach"));
    attach_->setAccessibleName(translated("attach"));
    field_->setAccessibleName(translated("message"));
    // In the order of attachActions_: image, video, file.
    const char* keys[] = {"send_image", "send_video", "send_file"};
    for (int i = 0; i < attachActions_.size(); ++i) attachActions_[i]->setText(AppTranslations::forMnemonic(translated(keys[i])));
    // The rules are worked out again for the hint alone, because rules_.hint dates from an earlier
    // call and would still be in the previous language.
    field_->setPlaceholderText(MessageComposerRules::forInputs(values_.inputs).hint);
    nameButtons();
}

// Called on a change of language and again from styleButtons(), because the microphone's name also
// depends on whether a recording is running. The buttons show only icons, so the accessible name
// is what a screen reader has to read.
void MessageComposer::nameButtons() {
    const std::pair<QToolButton*, QString> names[] = {
        {emoji_, translated("emoji")},
        {microphone_, translated(values_.inputs.isRecording ? "stop_and_send_voice_note" : "record_voice_note")},
        {send_, translated("send")},
    };
    for (const auto& [button, name] : names) {
        button->setToolTip(name);
        button->setAccessibleName(name);
    }
}

void MessageComposer::styleButtons() {
    const bool dark = values_.isDark;
    const QColor muted = dark ? QColor(0xFF9AA7BA) : QColor(0xFF66758B);
    const QColor text = dark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A);
    const bool recording = values_.inputs.isRecording;
    // Until the microphone brings sound, the recording shows in grey: nothing is held yet.
    const bool waiting = recording && values_.inputs.isMicrophoneWaiting;
    const QColor accent = AppColors::messengerAccentFor(dark);
    attach_->setIcon(AppIcon::icon(AppIconGlyph::attach, 22, muted));
    attach_->setIconSize(QSize(22, 22));
    // The keyboard's button carries a ring in the accent.
    const QString ring = QStringLiteral(" QToolButton:focus { border: 2px solid %1; }").arg(accent.name());
    // While the panel is open the button shows it: the accent on a light wash of it.
    QColor wash = accent;
    wash.setAlphaF(dark ? 0.22 : 0.12);
    emoji_->setIcon(AppIcon::icon(AppIconGlyph::emoji, 20, pickerOpen_ ? accent : muted));
    // Each radius is half the button's side (17 of 34 here, 18 of 36, 19 of 38, 20 of 40), which
    // makes the background a circle; a new size in the constructor needs a new radius here.
    // HexArgb keeps the wash's transparency, which the plain colour name would drop.
    emoji_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 17px; background: %1; }")
                              .arg(pickerOpen_ ? wash.name(QColor::HexArgb) : QStringLiteral("transparent")) + ring);
    emoji_->setIconSize(QSize(20, 20));
    const QColor red(0xFFEF4444);
    microphone_->setIcon(AppIcon::icon(recording ? AppIconGlyph::stories : AppIconGlyph::microphone, 20,
                                       recording && !waiting ? red : muted));
    microphone_->setIconSize(QSize(20, 20));
    // An empty icon leaves the button's middle to the spinner. The layout direction affects this
    // icon, which is why it is part of the key in restyle().
    send_->setIcon(rules_.sendShowsSpinner ? QIcon() : AppIcon::icon(AppIconGlyph::send, 18, Qt::white, layoutDirection() == Qt::RightToLeft));
    send_->setIconSize(QSize(18, 18));
    nameButtons();
    const QString fill = rules_.sendFilled ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                                 .arg(AppColors::brandSecondary().name(), AppColors::brandPrimary().name())
                                           : (dark ? QStringLiteral("#223047") : QStringLiteral("#D7DFEC"));
    send_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: %1; }"
                                        " QToolButton:focus { border: 2px solid %2; }")
                             .arg(fill, text.name()));
    const QString round = QStringLiteral("QToolButton { border: none; border-radius: %1px; background: %2; }");
    const QString micFill = waiting    ? QStringLiteral("rgba(128,128,128,40)")
                            : recording ? QStringLiteral("rgba(239,68,68,40)")
                                        : QStringLiteral("transparent");
    microphone_->setStyleSheet(round.arg(19).arg(micFill) + ring);
    attach_->setStyleSheet(round.arg(18).arg(QStringLiteral("transparent")) + ring
                           + QStringLiteral(" QToolButton::menu-indicator { image: none; width: 0px; }"));
    elapsed_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 12px;")
                                .arg(waiting ? muted.name() : QStringLiteral("#EF4444")));
    if (auto* menu = findChild<QMenu*>(QStringLiteral("composerAttachMenu"))) {
        const QColor accent = AppColors::messengerAccentFor(dark);
        const AppIconGlyph glyphs[] = {AppIconGlyph::gallery, AppIconGlyph::videoFile, AppIconGlyph::document};
        for (int i = 0; i < attachActions_.size() && i < 3; ++i)
            attachActions_[i]->setIcon(AppIcon::icon(glyphs[i], 18, accent));
        menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 16px; padding: 6px; }"
                                           "QMenu::item { min-height: 48px; padding: 0 18px 0 12px; border-radius: 10px; color: %3; }"
                                           "QMenu::icon { padding-left: 10px; }"
                                           "QMenu::item:selected { background: %4; }")
                                .arg(dark ? QStringLiteral("#0B1422") : QStringLiteral("#FFFFFF"),
                                     dark ? QStringLiteral("#223047") : QStringLiteral("#D7DFEC"), text.name(),
                                     dark ? QStringLiteral("#16233A") : QStringLiteral("#EEF2F8")));
    }
    // One size serves both the hint and the typed text. That does not shrink typed text, since
    // hintPixelSize() returns the full size as soon as the field holds any.
    field_->setStyleSheet(BareFieldStyle{text, {}, muted, hintPixelSize()}.styleSheet());
    QPalette palette = field_->palette();
    palette.setColor(QPalette::PlaceholderText, muted);
    field_->setPalette(palette);
}

void MessageComposer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = values_.isDark;
    p.setPen(QPen(dark ? QColor(0xFF223047) : QColor(0xFFD7DFEC), 1));
    p.setBrush(dark ? QColor(0xFF111B2B) : QColor(0xFFF5F7FC));
    // Only the lowest 54 pixels are painted as the bar: at a height of 394 it starts at y = 340,
    // and the room above is left unpainted for the panel.
    const QRectF bar(0, height() - barHeight, width(), barHeight);
    // A pen one pixel wide is centred on its path, so moving in by half a pixel puts the line on
    // whole pixels and inside the widget.
    p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    if (field_->hasFocus()) {
        // The keyboard's field: a ring round the text, inside the bar.
        p.setPen(QPen(AppColors::brandPrimary(), 2));
        p.setBrush(Qt::NoBrush);
        // The ring reaches 5 pixels out on the left, within the 8 pixels of spacing there, but
        // only 1 on the right, where the emoji button follows the field without a gap.
        const QRectF ring = QRectF(field_->geometry()).adjusted(-5, -3, 1, 3);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

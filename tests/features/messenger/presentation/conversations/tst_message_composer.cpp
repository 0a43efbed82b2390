#include <algorithm>
#include <QListWidget>
#include <QScrollBar>
#include "core/chat/chat_conversation_details.h"
#include "core/diagnostic_console.h"
#include "core/json.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/shared/scale_fade_effect.h"
#include "features/messenger/presentation/pickers/emoji_grid_model.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "dev_server_store.h"
#include "support/loopback_server.h"
#include "support/memory_preferences_store.h"

#include <QAbstractItemDelegate>
#include <QBuffer>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// Lena's conversation, or the same one after the member blocked her.
ChatConversationDetails writable(bool blocked = false) {
    ChatConversationDetails::Fields fields;
    fields.conversationId = QStringLiteral("5");
    fields.name = QStringLiteral("Lena");
    fields.userId = QStringLiteral("7");
    fields.canSendMessages = !blocked;
    fields.isBlocked = blocked;
    fields.blockedByMe = blocked;
    return ChatConversationDetails(fields);
}

ChatConversationDetails blockedByMe() { return writable(true); }

MessageComposer::Values open(const QString& text = {}) {
    MessageComposer::Values v;
    v.inputs.conversation = writable();
    v.text = text;
    return v;
}

// Pixels of `rect` that are neither the background nor near it.
int inkIn(const QImage& image, const QRect& rect) {
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200 || QColor(image.pixel(x, y)).saturation() > 60) ++ink;
    return ink;
}

// The composer at the foot of a conversation-sized area, as the page places it.
struct ComposerRig {
    MemoryPreferencesStore preferences;
    QWidget area;
    MessageComposer* composer;
    ComposerRig() {
        area.resize(700, 700);
        auto* column = new QVBoxLayout(&area);
        column->addStretch();
        composer = new MessageComposer(&area);
        composer->setPreferences(&preferences);
        column->addWidget(composer);
        composer->setValues(open());
        area.show();
        QApplication::setActiveWindow(&area);
    }
    QLineEdit* field() const { return composer->field(); }
    EmojiPickerPanel* panel() const { return composer->pickerPanel(); }
    // Open, not fading out.
    bool panelShown() const { return panel() && panel()->isVisible() && composer->isPickerOpen(); }
    void openPanel() { QTest::mouseClick(composer->emojiButton(), Qt::LeftButton); }
};

ChatStickerCatalog catalogOf(int packs) {
    Json items = Json::array();
    for (int i = 0; i < packs; ++i)
        items.push_back(Json{{"id", i + 1}, {"title", "s" + std::to_string(i)}, {"image", "https://x/s.png"},
                             {"pack_slug", "p" + std::to_string(i)}, {"pack_name", "Pack " + std::to_string(i)}});
    return ChatStickerCatalog::fromJson(Json{{"items", items}});
}

// A press, a drag by `by` in small moves with the button held, and the release.
void dragOn(QWidget* widget, QPoint from, QPoint by) {
    // The pointer's place on the screen: the widget itself may move with what it scrolls.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = from + QPoint(by.x() * i / 4, by.y() * i / 4);
        QMouseEvent move(QEvent::MouseMove, at, QPointF(origin) + at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, from + by);
}

enum class Trigger { send, attach, microphone, sticker, chooseGif, gifAddress, blocked, recording, escape, clickOutside };

}  // namespace

class MessageComposerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A highlighted cell (hovered or picked) must not leave the painter without a pen for the
    // cells painted after it.
    void everyEmojiCellIsDrawnAfterAHighlightedOne() {
        MemoryPreferencesStore preferences;
        EmojiPickerPanel panel(&preferences);
        panel.showEmojiCategory(1);
        QListView* grid = panel.emojiGrid();
        QAbstractItemDelegate* delegate = grid->itemDelegate();
        QVERIFY(grid->model()->rowCount() > 3);
        QImage image(4 * 36, 36, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < 4; ++i) {
            QStyleOptionViewItem option;
            option.rect = QRect(i * 36, 0, 36, 36);
            option.state = QStyle::State_Enabled | (i == 1 ? QStyle::State_Selected : QStyle::State_None);
            delegate->paint(&painter, option, grid->model()->index(i, 0));
        }
        painter.end();
        for (int i = 0; i < 4; ++i) QVERIFY2(inkIn(image, QRect(i * 36 + 4, 4, 28, 28)) > 30, qPrintable(QString::number(i)));
    }

    // Sticker and pack pictures come in whatever order the network gives, other pictures
    // (avatars, messages) among them; each cell and chip shows its own once it is there.
    void stickerPicturesShowWhenTheyArrive() {
        LoopbackServer server;
        QVERIFY(server.isListening());
        QImage picture(24, 24, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const auto put = [&](const QString& name) {
            const QString path = QStringLiteral("uploads/test/") + name;
            server->store().media.put(path, png, QStringLiteral("image/png"));
            return (server->baseUrl() + QLatin1Char('/') + path).toStdString();
        };
        const Json items = Json::array({Json{{"id", 1}, {"title", "wave"}, {"image", put(QStringLiteral("wave.png"))},
                                             {"pack_slug", "p"}, {"pack_name", "Pack"}},
                                        Json{{"id", 2}, {"title", "nod"}, {"image", put(QStringLiteral("nod.png"))},
                                             {"pack_slug", "p"}, {"pack_name", "Pack"}}});
        const Json packs = Json::array({Json{{"pack_slug", "p"}, {"pack_name", "Pack"}, {"title", "Pack"},
                                             {"preview", put(QStringLiteral("pack.png"))}}});
        MemoryPreferencesStore preferences;
        EmojiPickerPanel panel(&preferences);
        EmojiPickerPanelProps props;
        props.pickerTab = 1;
        props.stickerCatalog = ChatStickerCatalog::fromJson(Json{{"items", items}, {"pack_summaries", packs}});
        panel.setProps(props);
        QListWidget* grid = panel.stickerGrid();
        QCOMPARE(grid->count(), 2);
        QVERIFY(grid->item(0)->icon().isNull());
        // Another view's picture arrives first.
        Q_EMIT MessengerImageCache::instance().imageReady(QStringLiteral("https://elsewhere.example/avatar.png"));
        QTRY_VERIFY_WITH_TIMEOUT(!grid->item(0)->icon().isNull() && !grid->item(1)->icon().isNull(), 20000);
        QToolButton* chip = nullptr;
        for (QToolButton* b : panel.packStrip()->widget()->findChildren<QToolButton*>())
            if (b->accessibleName() == QStringLiteral("Pack")) chip = b;
        QVERIFY(chip);
        QTRY_VERIFY_WITH_TIMEOUT(!chip->icon().isNull(), 20000);
        QCOMPARE(chip->text(), QStringLiteral("Pack"));
    }

    // The picker's fields are the rounded boxes led by a search icon, and its grids scroll
    // with the thin bar of the other scroll areas, not the platform's arrowed one.
    void pickerFieldsAndScrollBarsAreStyled() {
        MemoryPreferencesStore preferences;
        EmojiPickerPanel panel(&preferences);
        panel.resize(360, 420);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QList<QLineEdit*> fields = panel.findChildren<QLineEdit*>();
        QCOMPARE(fields.size(), 3);
        for (QLineEdit* field : fields) {
            QCOMPARE(field->height(), 42);
            const QList<QAction*> actions = field->actions();
            const bool led = std::any_of(actions.begin(), actions.end(), [](QAction* a) { return !a->icon().isNull(); });
            QVERIFY2(led, qPrintable(field->accessibleName()));
        }
        QListWidget* grid = panel.stickerGrid();
        const int plain = QScrollBar(Qt::Vertical).sizeHint().width();
        QVERIFY2(grid->verticalScrollBar()->sizeHint().width() < plain,
                 qPrintable(QString::number(grid->verticalScrollBar()->sizeHint().width())));
        QCOMPARE(grid->verticalScrollBar()->sizeHint().width(), panel.emojiGrid()->verticalScrollBar()->sizeHint().width());
    }

    // Picks land at the caret, one after another, and the field keeps the focus.
    void emojiGoToTheCaret() {
        ComposerRig r;
        QSignalSpy edits(r.composer, &MessageComposer::textEdited);
        r.composer->setValues(open(QStringLiteral("abcd")));
        r.field()->setFocus();
        r.field()->setCursorPosition(2);
        r.openPanel();
        QVERIFY(r.panelShown());
        const QString a = QStringLiteral("\U0001F600"), b = QStringLiteral("\U0001F601"), c = QStringLiteral("\U0001F602");
        for (const QString& e : {a, b, c}) {
            r.panel()->emojiGrid()->setFocus();  // a click in the grid takes the focus
            Q_EMIT r.panel()->emojiSelected(e);
        }
        const QString expected = QStringLiteral("ab") + a + b + c + QStringLiteral("cd");
        QCOMPARE(r.field()->text(), expected);
        QCOMPARE(r.field()->cursorPosition(), 2 + 6);
        QCOMPARE(edits.last().at(0).toString(), expected);
        QVERIFY(r.field()->hasFocus());
        QVERIFY(r.panelShown());
        // A selection is replaced; a field never used takes the emoji at the end.
        r.composer->closePicker();
        r.field()->setSelection(0, 2);
        r.openPanel();
        Q_EMIT r.panel()->emojiSelected(a);
        QCOMPARE(r.field()->text(), a + a + b + c + QStringLiteral("cd"));
        MessageComposer fresh;
        fresh.setValues(open(QStringLiteral("xy")));
        fresh.insertEmoji(a);
        QCOMPARE(fresh.field()->text(), QStringLiteral("xy") + a);
    }

    // The panel closes on each action that ends picking or when the composer may not be used,
    // and the emoji button shows whether it is open.
    void panelClosesOnEachTrigger_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("send") << Trigger::send;
        QTest::newRow("attach") << Trigger::attach;
        QTest::newRow("microphone") << Trigger::microphone;
        QTest::newRow("sticker") << Trigger::sticker;
        QTest::newRow("choose GIF") << Trigger::chooseGif;
        QTest::newRow("GIF address") << Trigger::gifAddress;
        QTest::newRow("blocked") << Trigger::blocked;
        QTest::newRow("recording") << Trigger::recording;
        QTest::newRow("escape") << Trigger::escape;
        QTest::newRow("click outside") << Trigger::clickOutside;
    }
    void panelClosesOnEachTrigger() {
        QFETCH(Trigger, trigger);
        ComposerRig r;
        r.composer->setValues(open(QStringLiteral("hi")));
        r.openPanel();
        QVERIFY(r.panelShown());
        QVERIFY(r.composer->isPickerOpen());
        QVERIFY(!r.composer->emojiButton()->styleSheet().contains(QStringLiteral("transparent")));
        MessageComposer::Values v = open(QStringLiteral("hi"));
        switch (trigger) {
        case Trigger::send: QTest::keyClick(r.field(), Qt::Key_Return); break;
        case Trigger::attach: r.composer->findChild<QMenu*>()->actions().first()->trigger(); break;
        case Trigger::microphone:
            QTest::mouseClick(r.composer->findChild<QToolButton*>(QStringLiteral("composerMicrophone")), Qt::LeftButton);
            break;
        case Trigger::sticker: Q_EMIT r.panel()->stickerSelected(ChatStickerItem()); break;
        case Trigger::chooseGif: Q_EMIT r.panel()->pickGif(); break;
        case Trigger::gifAddress: Q_EMIT r.panel()->sendGif(QStringLiteral(" https://g.example/cat.gif ")); break;
        case Trigger::blocked: {
            ChatConversationDetails::Fields blocked = writable().fields();
            blocked.isBlocked = true;
            blocked.blockedByMe = true;
            blocked.canSendMessages = false;
            v.inputs.conversation = ChatConversationDetails(blocked);
            r.composer->setValues(v);
            break;
        }
        case Trigger::recording:
            v.inputs.isRecording = true;
            r.composer->setValues(v);
            break;
        case Trigger::escape: QTest::keyClick(r.panel()->emojiSearch(), Qt::Key_Escape); break;
        case Trigger::clickOutside: QTest::mouseClick(&r.area, Qt::LeftButton, {}, QPoint(20, 20)); break;
        }
        QVERIFY(!r.panelShown());
        QVERIFY(!r.composer->isPickerOpen());
        QVERIFY(r.composer->emojiButton()->styleSheet().contains(QStringLiteral("transparent")));
        if (trigger == Trigger::blocked) {
            // Nothing is picked into the disabled field.
            r.composer->insertEmoji(QStringLiteral("\U0001F600"));
            QCOMPARE(r.field()->text(), QStringLiteral("hi"));
        }
    }

    // The click that closes the panel presses nothing under it; the next click does. A click
    // into the message field closes it and puts the caret there.
    void dismissingClickPressesNothingElse() {
        ComposerRig r;
        auto* under = new QPushButton(QStringLiteral("Under"), &r.area);
        under->setGeometry(10, 10, 120, 40);
        under->show();
        QSignalSpy clicked(under, &QPushButton::clicked);
        r.openPanel();
        QVERIFY(r.panelShown());
        QTest::mouseClick(under, Qt::LeftButton);
        QVERIFY(!r.panelShown());
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(under, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        r.openPanel();
        QVERIFY(r.panelShown());
        QTest::mouseClick(r.field(), Qt::LeftButton);
        QVERIFY(!r.panelShown());
        QVERIFY(r.field()->hasFocus());
    }

    // A click in another of the program's windows (a call that rings over the conversation) is
    // that window's: the open panel takes it for nothing.
    void clickInAnotherWindowIsThatWindows() {
        ComposerRig r;
        QWidget other;
        other.setGeometry(800, 100, 200, 100);
        auto* answer = new QPushButton(QStringLiteral("Answer"), &other);
        answer->setGeometry(10, 10, 120, 40);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QSignalSpy clicked(answer, &QPushButton::clicked);
        r.openPanel();
        QVERIFY(r.panelShown());
        QTest::mouseClick(answer, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The composer's own window still closes the panel with a click of its own.
        auto* under = new QPushButton(QStringLiteral("Under"), &r.area);
        under->setGeometry(10, 10, 120, 40);
        under->show();
        QSignalSpy underClicked(under, &QPushButton::clicked);
        QTest::mouseClick(under, Qt::LeftButton);
        QVERIFY(!r.panelShown());
        QCOMPARE(underClicked.count(), 0);
    }

    // With nothing open or a blocked conversation, attach, the microphone and send cannot act,
    // and say so; a send or an upload under way leaves them as they are.
    void buttonsOfAConversationThatCannotBeWrittenAreDisabled_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("open") << 0 << true;
        QTest::newRow("sending") << 1 << true;
        QTest::newRow("blocked") << 2 << false;
        QTest::newRow("nothing open") << 3 << false;
    }
    void buttonsOfAConversationThatCannotBeWrittenAreDisabled() {
        QFETCH(int, kind);
        QFETCH(bool, enabled);
        ComposerRig r;
        MessageComposer::Values v = open();
        if (kind == 1) v.inputs.isSending = true;
        if (kind == 2) v.inputs.conversation = blockedByMe();
        if (kind == 3) v.inputs.conversation.reset();
        r.composer->setValues(v);
        for (const char* name : {"composerAttach", "composerMicrophone", "composerSend"}) {
            auto* button = r.composer->findChild<QToolButton*>(QLatin1String(name));
            QVERIFY2(button, name);
            QVERIFY2(button->isEnabled() == enabled, name);
        }
        auto* attach = r.composer->findChild<QToolButton*>(QStringLiteral("composerAttach"));
        QTest::mouseClick(attach, Qt::LeftButton);
        QCOMPARE(r.composer->findChild<QMenu*>()->isVisible(), enabled && kind == 0);
        if (QMenu* menu = r.composer->findChild<QMenu*>()) menu->hide();
    }

    // The update that closes the panel (the conversation became blocked) is the whole update:
    // the field takes its text, hint and disabled state at once.
    void closingThePanelKeepsTheRestOfTheUpdate() {
        ComposerRig r;
        r.openPanel();
        QVERIFY(r.panelShown());
        MessageComposer::Values v = open(QStringLiteral("another draft"));
        v.inputs.conversation = blockedByMe();
        r.composer->setValues(v);
        QVERIFY(!r.composer->isPickerOpen());
        QCOMPARE(r.field()->text(), QStringLiteral("another draft"));
        QVERIFY(!r.field()->isEnabled());
        QCOMPARE(r.field()->placeholderText(), MessageComposerRules::blockedHint(v.inputs.conversation));
        QVERIFY(!r.composer->findChild<QToolButton*>(QStringLiteral("composerSend"))->isEnabled());
    }

    // Escape with the panel closed ends an edit.
    void escapeCancelsAnEdit() {
        ComposerRig r;
        MessageComposer::Values v = open(QStringLiteral("edited words"));
        v.inputs.isEditing = true;
        r.composer->setValues(v);
        QSignalSpy cancels(r.composer, &MessageComposer::cancelEditRequested);
        r.field()->setFocus();
        QTest::keyClick(r.field(), Qt::Key_Escape);
        QCOMPARE(cancels.size(), 1);
    }

    // The conversation closed for a moment (a reload after a call) takes the keyboard from the
    // field; once it may be written in again, the keyboard is back, unless the member took it
    // elsewhere meanwhile. One handed the keyboard while still loading takes it once loaded.
    void keyboardComesBackAfterAReload() {
        ComposerRig r;
        QList<QToolButton*> others;
        for (int i = 0; i < 2; ++i) {
            others << new QToolButton(&r.area);
            others.last()->setFocusPolicy(Qt::StrongFocus);
            others.last()->show();
        }
        QVERIFY(QTest::qWaitForWindowActive(&r.area));
        r.field()->setFocus();
        QVERIFY(r.field()->hasFocus());
        r.composer->setValues(MessageComposer::Values{});
        QVERIFY(!r.field()->isEnabled());
        QVERIFY(!r.field()->hasFocus());
        r.composer->setValues(open());
        QVERIFY(r.field()->hasFocus());

        r.composer->setValues(MessageComposer::Values{});
        // Somewhere other than where the keyboard was parked.
        QToolButton* other = QApplication::focusWidget() == others[0] ? others[1] : others[0];
        other->setFocus();
        r.composer->setValues(open());
        QVERIFY(other->hasFocus());

        r.composer->setValues(MessageComposer::Values{});
        r.composer->takeKeyboard();
        QVERIFY(other->hasFocus());
        r.composer->setValues(open());
        QVERIFY(r.field()->hasFocus());
    }

    // A blank GIF address does nothing; one the workspace will refuse stays for a fix.
    void gifAddressField() {
        ComposerRig r;
        r.openPanel();
        QSignalSpy sends(r.composer, &MessageComposer::sendGifUrlRequested);
        QLineEdit* gif = r.panel()->gifUrlField();
        gif->setText(QStringLiteral("   "));
        QTest::mouseClick(r.panel()->findChild<QPushButton*>(QStringLiteral("sendGif")), Qt::LeftButton);
        QCOMPARE(sends.size(), 0);
        QCOMPARE(gif->text(), QStringLiteral("   "));
        QVERIFY(r.panelShown());
        gif->setText(QStringLiteral("ftp://g.example/cat.gif"));
        QTest::mouseClick(r.panel()->findChild<QPushButton*>(QStringLiteral("sendGif")), Qt::LeftButton);
        QCOMPARE(sends.size(), 1);
        QCOMPARE(gif->text(), QStringLiteral("ftp://g.example/cat.gif"));
    }

    // Workspace changes reach the panel only when it shows and only for what it shows; an emoji
    // search without a match and the pack chips survive them; reopening shows the recent order.
    void panelKeepsWhatTheMemberDoes() {
        ComposerRig r;
        MessageComposer::Values v = open();
        v.stickerCatalog = catalogOf(2);
        r.composer->setValues(v);
        r.openPanel();
        QCOMPARE(r.panel()->props().stickerCatalog, v.stickerCatalog);
        QWidget* chips = r.panel()->packStrip()->widget();
        QTest::keyClicks(r.panel()->emojiSearch(), QStringLiteral("pizzq"));
        QCOMPARE(r.panel()->emojiGrid()->model()->rowCount(), 0);
        v.text = QStringLiteral("typed meanwhile");
        r.composer->setValues(v);
        QCOMPARE(r.panel()->packStrip()->widget(), chips);
        QCOMPARE(r.panel()->emojiSearch()->text(), QStringLiteral("pizzq"));
        v.isLoadingStickers = true;
        r.composer->setValues(v);
        QCOMPARE(r.panel()->emojiSearch()->text(), QStringLiteral("pizzq"));

        r.composer->closePicker();
        v.stickerCatalog = catalogOf(3);
        r.composer->setValues(v);
        QCOMPARE(r.panel()->props().stickerCatalog, catalogOf(2));  // hidden: not fed

        r.openPanel();
        QCOMPARE(r.panel()->props().stickerCatalog, catalogOf(3));
        QCOMPARE(r.panel()->props().pickerTab, 0);
        r.panel()->showEmojiCategory(1);
        QListView* grid = r.panel()->emojiGrid();
        const QModelIndex third = grid->model()->index(2, 0);
        const QString picked = third.data(EmojiGridModel::emojiRole).toString();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(third).center());
        r.composer->closePicker();
        r.openPanel();
        QCOMPARE(grid->model()->index(0, 0).data(EmojiGridModel::emojiRole).toString(), picked);
    }

    // Each press of the microphone says on the console where the note goes and what blocks it.
    void microphonePressIsLogged_data() {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("line");
        QTest::newRow("idle") << false
                              << QStringLiteral("[CHAT][VOICE] Mic button pressed: conversationId=5, userId=7, "
                                                "isSending=false, isUploading=false, isRecording=false");
        QTest::newRow("recording") << true
                                   << QStringLiteral("[CHAT][VOICE] Mic button pressed: conversationId=5, userId=7, "
                                                     "isSending=false, isUploading=false, isRecording=true");
    }
    void microphonePressIsLogged() {
        QFETCH(bool, recording);
        QFETCH(QString, line);
        QStringList lines;
        DiagnosticConsole::setSink([&lines](const QString& written) { lines << written; });
        ComposerRig r;
        MessageComposer::Values v = open();
        v.inputs.isRecording = recording;
        r.composer->setValues(v);
        QSignalSpy toggles(r.composer, &MessageComposer::toggleVoiceRecordingRequested);
        QTest::mouseClick(r.composer->findChild<QToolButton*>(QStringLiteral("composerMicrophone")), Qt::LeftButton);
        DiagnosticConsole::setSink({});
        QCOMPARE(toggles.size(), 1);
        QCOMPARE(lines, QStringList{line});
    }

    // The open panel makes room above the bar, growing the composer by its height and 74 (and
    // shrinking it back), moving there rather than jumping; the bar stays at the foot.
    void panelMakesRoomAboveTheBar() {
        ComposerRig r;
        const int barTop = r.composer->mapTo(&r.area, QPoint(0, 0)).y();
        r.openPanel();
        QVERIFY(r.composer->isResizing());
        // It grows from just smaller, about its corner by the emoji button, as it fades in.
        if (r.composer->isFading()) {
            auto* effect = qobject_cast<ScaleFadeEffect*>(r.panel()->graphicsEffect());
            QVERIFY(effect);
            QVERIFY(effect->scale() >= ScaleFadeEffect::smallest && effect->scale() <= 1);
        }
        QTRY_VERIFY(!r.composer->isResizing() && !r.composer->isFading());
        QCOMPARE(r.composer->height(), r.panel()->height() + MessageComposer::pickerRoom);
        QCOMPARE(r.composer->mapTo(&r.area, QPoint(0, r.composer->height())).y(), barTop + MessageComposer::barHeight);
        QVERIFY(r.field()->geometry().top() >= r.composer->height() - MessageComposer::barHeight);
        QVERIFY(r.panel()->geometry().top() >= r.composer->geometry().top());
        r.composer->closePicker();
        QVERIFY(r.composer->isResizing());
        QTRY_VERIFY(!r.composer->isResizing() && !r.panel()->isVisible());
        QCOMPARE(r.composer->height(), MessageComposer::barHeight);
    }

    // The sticker grid and the pack strip scroll under a dragging mouse; the drag picks
    // nothing, and a plain click still does.
    void dragScrollsAndPicksNothing_data() {
        QTest::addColumn<bool>("strip");
        QTest::newRow("sticker grid") << false;
        QTest::newRow("pack strip") << true;
    }
    void dragScrollsAndPicksNothing() {
        QFETCH(bool, strip);
        MemoryPreferencesStore preferences;
        EmojiPickerPanel panel(&preferences);
        panel.resize(390, 430);
        EmojiPickerPanelProps props;
        props.pickerTab = 1;
        props.stickerCatalog = catalogOf(40);
        panel.setProps(props);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy stickers(&panel, &EmojiPickerPanel::stickerSelected);
        QSignalSpy packs(&panel, &EmojiPickerPanel::packSelected);
        QListWidget* grid = panel.stickerGrid();
        QToolButton* chip = panel.packStrip()->widget()->findChildren<QToolButton*>().value(1);
        QVERIFY(chip);
        QWidget* target = strip ? static_cast<QWidget*>(chip) : grid->viewport();
        QScrollBar* bar = strip ? panel.packStrip()->horizontalScrollBar() : grid->verticalScrollBar();
        const QPoint at = strip ? chip->rect().center() : grid->visualItemRect(grid->item(0)).center();
        QVERIFY(bar->maximum() >= 60);
        QCOMPARE(bar->value(), 0);
        dragOn(target, at, strip ? QPoint(-60, 0) : QPoint(0, -60));
        QCOMPARE(bar->value(), 60);
        QCOMPARE(stickers.count() + packs.count(), 0);
        if (strip) {
            QTest::mouseClick(chip, Qt::LeftButton);
            QCOMPARE(packs.count(), 1);
        } else {
            QPoint middle;
            for (int i = 0; i < grid->count() && middle.isNull(); ++i)
                if (grid->viewport()->rect().contains(grid->visualItemRect(grid->item(i))))
                    middle = grid->visualItemRect(grid->item(i)).center();
            QVERIFY(grid->itemAt(middle));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middle);
            QCOMPARE(stickers.count(), 1);
            QCOMPARE(bar->value(), 60);
        }
    }

    // Qt's line edit stops at 32,767 characters by default; a long paste is kept whole.
    void aLongPasteIsKeptWhole() {
        MessageComposer composer;
        composer.resize(600, MessageComposer::barHeight);
        composer.show();
        composer.setValues(open());
        QSignalSpy edits(&composer, &MessageComposer::textEdited);
        const QString pasted = QString(40000, QLatin1Char('w'));
        QGuiApplication::clipboard()->setText(pasted);
        composer.field()->setFocus();
        composer.field()->paste();
        QCOMPARE(composer.field()->text().size(), pasted.size());
        QCOMPARE(edits.last().at(0).toString().size(), pasted.size());
    }
};

QTEST_MAIN(MessageComposerTest)
#include "tst_message_composer.moc"

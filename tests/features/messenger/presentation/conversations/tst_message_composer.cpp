#include "core/chat/chat_conversation_details.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/pickers/emoji_grid_model.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "support/memory_preferences_store.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

ChatConversationDetails writable() {
    ChatConversationDetails::Fields fields;
    fields.conversationId = QStringLiteral("5");
    fields.name = QStringLiteral("Lena");
    fields.userId = QStringLiteral("7");
    fields.canSendMessages = true;
    return ChatConversationDetails(fields);
}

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

#pragma once

#include "core/chat/chat_conversation_details.h"
#include "core/theme/app_icon_glyph.h"

#include <QList>
#include <QRect>
#include <QWidget>

class InfoActionTile;
class QMenu;

// Profile, Call, Video and More of the open conversation's other party, side by side in equal
// tiles. Call and Video are inert while a call starts or either side blocked the other; More
// (one-to-one only) opens the report and block menu, and stays shut while a block request runs.
class InfoActionRow : public QWidget {
    Q_OBJECT
public:
    struct Values {
        bool showProfile = false;
        bool showMore = false;
        bool callsInert = false;
        bool isUpdatingBlock = false;
        bool blockedByMe = false;
        bool isDark = false;
        bool operator==(const Values&) const = default;
    };

    explicit InfoActionRow(const Values& values, QWidget* parent = nullptr);

    // Takes new values in place, so an open menu stays open; false when the tiles themselves
    // differ (another set of tiles or palette), which needs a new row.
    bool setValues(const Values& values);
    const Values& values() const { return values_; }

    static Values valuesFor(const ChatConversationDetails& conversation, bool isStartingCall, bool isUpdatingBlock,
                            bool isDark);
    // The tiles' places for `count` tiles in `width`: at most four columns, 10 pixels apart.
    static QList<QRect> tileRects(int width, int count);

    const QList<InfoActionTile*>& tiles() const { return tiles_; }
    InfoActionTile* tile(const QString& objectName) const;
    QMenu* moreMenu() const { return menu_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

    static constexpr int gap = 10;

Q_SIGNALS:
    void profileRequested();
    void audioCallRequested();
    void videoCallRequested();
    void reportRequested();
    void toggleBlockRequested();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    InfoActionTile* addTile(const QString& name, AppIconGlyph glyph, const QString& label);
    void openMenu();
    void applyBusyValues();

    Values values_;
    QList<InfoActionTile*> tiles_;
    QMenu* menu_ = nullptr;
    QAction* block_ = nullptr;
};

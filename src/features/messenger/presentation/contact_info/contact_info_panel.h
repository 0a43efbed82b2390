#pragma once

#include "features/messenger/presentation/contact_info/contact_info_panel_props.h"
#include "features/messenger/presentation/contact_info/shared_content_category.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class InfoActionRow;
struct MessengerAvatarValues;
class QDialog;
class MessengerActionIcon;
class MessengerPanelMessage;
class PanelSection;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SharedContentDialog;

// The contact-information column (or dialog) of the open conversation: who the other party
// is, the actions that concern them, their about text and links, and previews of the media,
// files and links shared in the conversation with a see-all browser for each. It holds no
// state: every change comes as new props, and only the part whose values changed is made
// again, so an open menu, the focus and the reader's place survive unrelated updates.
class ContactInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit ContactInfoPanel(QWidget* parent = nullptr);
    ~ContactInfoPanel() override;

    void setProps(const ContactInfoPanelProps& props);
    const ContactInfoPanelProps& props() const { return props_; }
    MessengerActionIcon* closeButton() const { return close_; }
    // None without an open conversation.
    InfoActionRow* actionRow() const { return actions_; }
    PanelSection* section(SharedContentCategory category) const;
    MessengerPanelMessage* emptyMessage() const { return empty_; }
    // How many updates changed something on screen, for tests that a repeated value rebuilds
    // nothing.
    int buildCount() const { return builds_; }

    static constexpr int headerHeight = 70;

    // Whether two props show the same (the callbacks aside).
    static bool sameView(const ContactInfoPanelProps& a, const ContactInfoPanelProps& b);

Q_SIGNALS:
    void openProfileRequested();
    void reportUserRequested();
    void toggleBlockRequested();
    // Calls with the conversation's other user.
    void startAudioCallRequested();
    void startVideoCallRequested();
    void retrySharedContentRequested();
    void closeRequested();
    // A see-all browser was opened (it is already showing).
    void sharedContentBrowserOpened(QDialog* dialog);

private:
    struct Shown;
    // Everything again (a new language); update() changes only what differs from `shown_`.
    void rebuild();
    void update();
    void buildBody();
    QWidget* identityBlock(const ChatConversationDetails& c);
    // False when more than the presence changed: the block is made again.
    bool updatePresence(const ChatConversationDetails& c, const Shown& was, const Shown& next);
    static MessengerAvatarValues avatarValues(const ChatConversationDetails& c);
    static QColor presenceColor(const ChatConversationDetails& c, bool dark);
    InfoActionRow* actionRow(const ChatConversationDetails& c);
    QWidget* aboutSection(const ChatConversationDetails& c);
    PanelSection* sharedSection(SharedContentCategory category, const Shown& shown);
    QWidget* errorPart();
    void replacePart(QWidget* old, QWidget* fresh);
    void openBrowser(SharedContentCategory category);
    void styleHeader();

    ContactInfoPanelProps props_;
    std::unique_ptr<Shown> shown_;
    // Browsers opened while the panel's category fetch ran, told when it has ended.
    QList<QPointer<SharedContentDialog>> waitingBrowsers_;
    bool built_ = false;
    int builds_ = 0;
    QWidget* header_;
    QStackedLayout* stack_;
    MessengerActionIcon* close_;
    MessengerPanelMessage* empty_;
    QScrollArea* scroll_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* identity_ = nullptr;
    InfoActionRow* actions_ = nullptr;
    QWidget* about_ = nullptr;
    PanelSection* sections_[3] = {nullptr, nullptr, nullptr};
    QWidget* error_ = nullptr;
};

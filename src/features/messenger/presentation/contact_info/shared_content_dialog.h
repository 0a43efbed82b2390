#pragma once

#include "features/messenger/presentation/contact_info/contact_info_panel_props.h"
#include "features/messenger/presentation/contact_info/shared_content_category.h"
#include "features/messenger/presentation/shared/rounded_card_dialog.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SharedContentBrowserState;

// The see-all browser of one category: a card 28 pixels inside the window, at most 620 by
// 720, paging through the conversation's shared items of that category.
class SharedContentDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    SharedContentDialog(SharedContentCategory category, const ContactInfoPanelProps& panel, QWidget* parent);
    ~SharedContentDialog() override;

    SharedContentBrowserState& state() const { return *state_; }
    QPushButton* loadMoreButton() const { return loadMore_; }
    QWidget* content() const { return content_; }
    QString countText() const;

    static constexpr int inset = 28;
    static constexpr int maxWidth = 620;
    static constexpr int maxHeight = 720;
    static constexpr int radius = 18;

protected:
    void showEvent(QShowEvent*) override;

private:
    void refresh();

    SharedContentBrowserState* state_;
    QLabel* count_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QPushButton* loadMore_ = nullptr;
};

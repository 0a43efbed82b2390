#pragma once

#include "core/chat/chat_shared_item.h"

#include <QDialog>

#include <chrono>

class ElidedLabel;
class PanZoomImageView;
class QLabel;
class ViewerIconButton;

// A shared picture or video over the whole window on black: the picture fitted in a pan-and-
// zoom view (or the video player), the title, and download, open-externally and close buttons.
class SharedMediaViewer : public QDialog {
    Q_OBJECT
public:
    SharedMediaViewer(const ChatSharedItem& item, QWidget* window);

    const ChatSharedItem& item() const { return item_; }
    PanZoomImageView* imageView() const { return image_; }
    // The failure text shown in place of the content, empty while there is none.
    QString errorText() const;
    ViewerIconButton* downloadButton() const { return download_; }
    QWidget* videoView() const { return video_; }
    // A video goes on from here rather than from its start.
    void setVideoStart(std::chrono::milliseconds position);
    // Only to watch: no download and no opening elsewhere (a story is not the member's to keep).
    void setViewOnly();
    ViewerIconButton* openExternallyButton() const { return external_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void loadPicture();
    void showError(const QString& text);

    ChatSharedItem item_;
    PanZoomImageView* image_ = nullptr;
    QWidget* video_ = nullptr;
    QLabel* error_;
    QWidget* topBar_;
    QWidget* scrim_ = nullptr;
    ElidedLabel* title_;
    ViewerIconButton* download_;
    ViewerIconButton* external_ = nullptr;
};

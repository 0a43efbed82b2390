#pragma once

#include <QTextBrowser>

class RemoteHtmlDocument;
class RemoteImageProvider;

// A ticket or reply body: other people's HTML, sanitised, read-only and selectable, as tall
// as its text. Pictures load only over http and https from the image provider; a link
// opens in the browser only when it is http, https or mailto.
class SupportHtmlText : public QTextBrowser {
    Q_OBJECT
public:
    SupportHtmlText(RemoteImageProvider* images, QWidget* parent = nullptr);

    // The text shown is "no_message_yet" when the HTML is blank. A body past `maxBodyChars` is
    // cut there, with an ellipsis: the window lays out no more of one ticket or reply.
    void setBodyHtml(const QString& html);
    static constexpr qsizetype maxBodyChars = 64 * 1024;
    // What the sanitiser made of the last body.
    const QString& shownHtml() const { return shownHtml_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    void openLink(const QUrl& url);

    RemoteHtmlDocument* document_;
    QString shownHtml_;
};

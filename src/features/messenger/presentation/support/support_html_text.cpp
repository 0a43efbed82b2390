/*
 * Shows an HTML body at its full height, so the text has no scroll bars of its own. setBodyHtml
 * trims, cuts and sanitises the input before the document lays it out, and the document's size
 * then becomes the widget's fixed height. A new width wraps the lines anew, so each resize fits
 * the height again. Clicked links go through openLink, because the browser's own navigation is
 * off.
 */
#include "features/messenger/presentation/support/support_html_text.h"

#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/remote_html_document.h"
#include "translations/app_translations.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QResizeEvent>
#include <QtMath>

SupportHtmlText::SupportHtmlText(RemoteImageProvider* images, QWidget* parent)
    : QTextBrowser(parent), document_(new RemoteHtmlDocument(images, this)) {
    setDocument(document_);
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    // Without this a click would make QTextBrowser load the link in place of the body;
    // anchorClicked is still emitted.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    document_->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QFont body = font();
    body.setPixelSize(14);
    body.setWeight(QFont::DemiBold);
    setFont(body);
    document_->setDefaultFont(body);
    // Line height 1.35 for every block of the body.
    document_->setDefaultStyleSheet(QStringLiteral("p, li, div, blockquote { line-height: 135%; margin-top: 0; margin-bottom: 6px; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &SupportHtmlText::openLink);
    connect(document_->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fitHeight(); });
}

void SupportHtmlText::setBodyHtml(const QString& html) {
    QString trimmed = html.trimmed();
    const bool cut = trimmed.size() > maxBodyChars;
    if (cut) {
        // The limit counts UTF-16 units, markup included. If unit 65535 is the first half of a
        // surrogate pair, the cut moves back to 65535 units so no half character remains.
        qsizetype end = maxBodyChars;
        if (trimmed.at(end - 1).isHighSurrogate()) --end;
        trimmed.truncate(end);
    }
    shownHtml_ = trimmed.isEmpty() ? AppTranslations::text(QStringLiteral("no_message_yet")).toHtmlEscaped()
                                   : HtmlSanitizer::sanitize(trimmed);
    if (cut) shownHtml_ += QChar(0x2026);
    setHtml(shownHtml_);
    fitHeight();
}

QSize SupportHtmlText::sizeHint() const {
    return {qCeil(document_->idealWidth()), qCeil(document_->size().height()) + 2};
}

QSize SupportHtmlText::minimumSizeHint() const { return {40, qCeil(document_->size().height()) + 2}; }

void SupportHtmlText::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    fitHeight();
}

void SupportHtmlText::fitHeight() {
    const int height = qCeil(document_->size().height()) + 2;
    // setFixedHeight can cause a resize, which calls this again; doing nothing when the height
    // already matches ends that loop.
    if (height != minimumHeight() || height != maximumHeight()) setFixedHeight(height);
}

void SupportHtmlText::openLink(const QUrl& url) {
    if (HtmlSanitizer::isAllowedLink(url)) QDesktopServices::openUrl(url);
}

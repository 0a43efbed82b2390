#pragma once

#include <QStyledItemDelegate>

#include <optional>

// Paints one ticket tile: the requester's avatar, the subject with its time, one or two lines
// of preview, and the status and reply-count pills. The chosen tile is outlined and faintly
// filled with the accent; the highlight moves over a short animation.
class SupportTicketDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SupportTicketDelegate(QObject* parent = nullptr);

    void setDark(bool dark) { dark_ = dark; }
    // The highlight moving from `previousId` (fading out) to the selected row (fading in).
    void setHighlight(std::optional<qint64> previousId, qreal progress);

    // Two lines where the list has the height, one where it shares it with the ticket.
    void setPreviewLines(int lines);
    int previewLines() const { return previewLines_; }
    // A tile and the gap after it.
    int rowHeight() const;

    static constexpr int tileHeight = 116;  // with two lines of preview
    static constexpr int previewLineHeight = 18;
    static constexpr int gap = 8;
    static constexpr int avatarSize = 42;
    static constexpr int footerHeight = 52;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // A status or count pill's width for its text (and icon).
    static int pillWidth(const QFont& font, const QString& text, bool withIcon);
    void paintPill(QPainter* p, QRect& cursor, bool rtl, const QString& text, const QColor& fill, const QColor& border,
                   const QColor& ink, int glyph) const;

    bool dark_ = false;
    int previewLines_ = 2;
    std::optional<qint64> previousId_;
    qreal progress_ = 1;
};

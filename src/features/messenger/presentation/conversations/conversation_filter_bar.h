#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class FilterChip;
class QHBoxLayout;
class TransparentScrollArea;

// The row of filter chips over the conversation list; it scrolls sideways when it does not fit.
class ConversationFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit ConversationFilterBar(QWidget* parent = nullptr);

    void setValues(const QStringList& filters, int selectedIndex, bool isDark);
    const QList<FilterChip*>& chips() const { return chips_; }
    // The widest padding (at most the chips' own, at least a few pixels) with which labels of
    // these widths fit `available` side by side; the row scrolls only below that.
    static int paddingToFit(const QList<int>& labelWidths, int spacing, int available);

protected:
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    void filterSelected(int index);

private:
    void fitChips();

    TransparentScrollArea* area_;
    QWidget* row_;
    QHBoxLayout* layout_;
    QList<FilterChip*> chips_;
};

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

Q_SIGNALS:
    void filterSelected(int index);

private:
    TransparentScrollArea* area_;
    QWidget* row_;
    QHBoxLayout* layout_;
    QList<FilterChip*> chips_;
};

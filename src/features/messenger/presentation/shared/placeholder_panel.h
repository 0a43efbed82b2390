#pragma once

#include <QWidget>

class SectionPlaceholder;

// The common part of the section panels that show a message in place of their own view: the
// placeholder filling the panel, shown again when the language changes.
class PlaceholderPanel : public QWidget {
    Q_OBJECT
public:
    SectionPlaceholder* placeholder() const { return placeholder_; }

protected:
    PlaceholderPanel(const QString& objectName, QWidget* parent);
    // Shows the panel's message for its current props.
    virtual void refresh() = 0;

private:
    SectionPlaceholder* placeholder_;
};

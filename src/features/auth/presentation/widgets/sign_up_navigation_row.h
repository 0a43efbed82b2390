#pragma once

#include <QWidget>

class PrimaryAuthButton;
class QToolButton;

// The sign-up card's back and forward buttons. Side by side the back button takes one share of
// the width and the forward button two, but the back button never less than its label needs;
// when the forward button would then be cut too, the two stand one below the other.
class SignUpNavigationRow : public QWidget {
    Q_OBJECT
public:
    struct Arrangement {
        bool stacked = false;
        int backWidth = 0;
        int forwardWidth = 0;
        bool operator==(const Arrangement&) const = default;
    };
    static constexpr int gap = 14;
    static constexpr int stackedGap = 12;
    static constexpr int backHeight = 54;

    SignUpNavigationRow(QToolButton* back, PrimaryAuthButton* forward, QWidget* parent = nullptr);

    // How `width` is shared by buttons whose labels need `backNeeds` and `forwardNeeds`.
    static Arrangement arrangementFor(int width, int backNeeds, int forwardNeeds);
    Arrangement arrangement() const { return arrangementFor(width(), backNeeds(), forwardNeeds()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int backNeeds() const;
    int forwardNeeds() const;
    void arrange();

    QToolButton* back_;
    PrimaryAuthButton* forward_;
};

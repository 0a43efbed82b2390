#pragma once

#include "features/auth/presentation/login_look.h"

#include <QWidget>

class ApiBasePill;
class LoginPreviewImage;
class QVBoxLayout;
class TwoToneLabel;

// The page's pitch: the two-part headline, the subtitle, the server pill and, where there
// is room, the floating preview picture. Leading-aligned beside the card, centred when
// stacked (compact).
class ShowcaseSection : public QWidget {
    Q_OBJECT
public:
    explicit ShowcaseSection(QWidget* parent = nullptr);

    TwoToneLabel* headline() const { return headline_; }
    TwoToneLabel* subtitle() const { return subtitle_; }
    ApiBasePill* apiBasePill() const { return pill_; }
    LoginPreviewImage* preview() const { return preview_; }

    void setLayoutValues(bool compact, bool showPreview, int previewHeight);
    bool isCompact() const { return compact_; }
    void retranslate();
    void applyLook(const LoginLook& look);

private:
    void applyFonts();

    bool compact_ = false;
    QVBoxLayout* layout_;
    TwoToneLabel* headline_;
    TwoToneLabel* subtitle_;
    ApiBasePill* pill_;
    LoginPreviewImage* preview_;
};

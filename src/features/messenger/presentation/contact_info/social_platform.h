#pragma once

#include <QColor>
#include <QString>

// A profile link's platform: its key, its icon among the bundled pictures and its colour.
class SocialPlatform {
public:
    // Lower case, trimmed, "_" as "-", and the usual aliases folded ("twitter" is "x",
    // "vkontakte" is "vk", "url" is "website", ...); other texts stay as they are.
    static QString normalize(const QString& platform);
    // A resource path; unknown platforms get the website picture.
    static QString assetPath(const QString& key);
    // Unknown platforms take the accent colour.
    static QColor color(const QString& key, bool isDark);
};

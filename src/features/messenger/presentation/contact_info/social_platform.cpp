/*
 * Maps platform names to a key, an icon path and a colour. Names go through normalize first, since
 * the other two compare keys exactly. Unknown platforms get the website picture and the accent
 * colour.
 */
#include "features/messenger/presentation/contact_info/social_platform.h"

#include "core/theme/app_colors.h"

#include <QSet>

namespace {

const QSet<QString>& knownKeys() {
    static const QSet<QString> keys{QStringLiteral("facebook"), QStringLiteral("x"),        QStringLiteral("youtube"),
                                    QStringLiteral("instagram"), QStringLiteral("twitch"), QStringLiteral("linkedin"),
                                    QStringLiteral("vk")};
    return keys;
}

} // namespace

// Case, outer spaces and underscores are evened out before the aliases are compared, so
// "LinkedIn_In" becomes "linkedin-in" and then "linkedin". A name without an alias is returned in
// its cleaned form.
QString SocialPlatform::normalize(const QString& platform) {
    QString key = platform.toLower().trimmed();
    key.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (key == u"twitter" || key == u"x") return QStringLiteral("x");
    if (key == u"vkontakte" || key == u"vk") return QStringLiteral("vk");
    if (key == u"linkedin-in") return QStringLiteral("linkedin");
    if (key == u"web" || key == u"site" || key == u"url" || key == u"link" || key == u"website")
        return QStringLiteral("website");
    return key;
}

// Only listed keys become a file name, so an unknown one does not lead to a missing resource.
QString SocialPlatform::assetPath(const QString& key) {
    const QString name = knownKeys().contains(key) ? key : QStringLiteral("website");
    return QStringLiteral(":/assets/social/%1.svg").arg(name);
}

QColor SocialPlatform::color(const QString& key, bool isDark) {
    if (key == u"facebook") return QColor(0xFF1877F2u);
    // The near-black used on light backgrounds would disappear on a dark one, so white replaces it
    // there.
    if (key == u"x") return isDark ? QColor(Qt::white) : QColor(0xFF111827u);
    if (key == u"youtube") return QColor(0xFFFF0033u);
    if (key == u"instagram") return QColor(0xFFE4405Fu);
    if (key == u"twitch") return QColor(0xFF9146FFu);
    if (key == u"linkedin") return QColor(0xFF0A66C2u);
    if (key == u"vk") return QColor(0xFF0077FFu);
    return AppColors::messengerAccentFor(isDark);
}

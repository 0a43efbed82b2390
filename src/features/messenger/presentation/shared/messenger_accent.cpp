/*
 * Maps a seed string to one of a few fixed opaque colours, so equal seeds give equal colours.
 */
#include "features/messenger/presentation/shared/messenger_accent.h"

#include "core/chat/chat_json_reader.h"

#include <array>

QColor messengerAccentFromSeed(const QString& seed) {
    static constexpr std::array<QRgb, 7> accents = {0xFF7A7CFF, 0xFFFE916A, 0xFF59C4E7, 0xFFBA7A8E,
                                                    0xFF8A6849, 0xFF6A90C2, 0xFFE8C2AC};
    if (ChatJsonReader::isBlank(seed)) return QColor::fromRgba(accents[0]);
    quint64 sum = 0;
    for (const QChar unit : seed) sum += unit.unicode();
    // "AB" sums to 65 + 66 = 131, and 131 % 7 = 5 picks 0xFF6A90C2.
    return QColor::fromRgba(accents[sum % accents.size()]);
}

#pragma once

#include <QColor>
#include <QString>

// The accent colour of a name: one of seven fixed colours, picked by the sum of the seed's
// UTF-16 code units (untrimmed) modulo 7; a blank seed takes the first.
QColor messengerAccentFromSeed(const QString& seed);

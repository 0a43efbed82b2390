#pragma once

#include <QFont>
#include <QString>

class QLabel;

// A plain-text label in white at `alpha` (0–255) for the call screen's dark surfaces.
QLabel* makeCallLabel(const QString& text, int pixelSize, QFont::Weight weight, int alpha,
                      Qt::Alignment alignment = Qt::AlignCenter);

#pragma once
// The faces of the little up and down arrows of the year/month dialog: 12 × 16
// pixels, a black triangle on a grey face, raised or pressed.

#include <QImage>

enum class ArrowDirection { Up, Down };

QImage arrowFace(ArrowDirection direction, bool pressed);

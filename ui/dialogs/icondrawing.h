#pragma once
// The program's icon drawn by the painter, `size` × `size` pixels: drawn on a
// 32 × 32 grid and scaled, so every size shows the same picture. The build
// draws the windows' sizes once ahead (storedpictures.h).

#include <QImage>

QImage drawProgramIcon(int size);

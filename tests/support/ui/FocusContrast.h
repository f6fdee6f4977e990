#pragma once

#include <QColor>
#include <array>

class QWidget;

// The highest contrast (WCAG's ratio) against the background among the pixels of a band along each side
// of the control, as the surface around it draws it: left, top, right, bottom. A focus mark that shows
// on that background gives at least 3 on every side.
std::array<double, 4> edgeContrasts(QWidget* surface, QWidget* control, const QColor& background);

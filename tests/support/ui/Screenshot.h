#pragma once

#include <QString>

class QWidget;

// Keeps a picture of the window as it is drawn now, to be looked at, as <temporary folder>/orvane-
// screenshots/<name>.png; gives the file's path.
QString saveScreenshot(QWidget* window, const QString& name);

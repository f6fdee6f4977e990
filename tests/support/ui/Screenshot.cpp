/*
 * Grabs the widget into a PNG in one folder under the temporary path, so a repeated name replaces
 * the earlier picture.
 */
#include "support/ui/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString saveScreenshot(QWidget* window, const QString& name) {
    const QDir folder(QDir::temp().filePath(QStringLiteral("orvane-screenshots")));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    window->grab().save(path);
    return path;
}

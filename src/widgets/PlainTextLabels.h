#pragma once

#include <QObject>

class QCoreApplication;

// Labels show their text as it is. Qt's labels guess rich text from the text itself (Qt::AutoText), so a
// party name, a lot code or a device name holding tags would render as markup and could load a local
// image. Installed on the application, this rule makes every label that still guesses plain text when
// it is first polished, before it is ever drawn. A label that shows markup built from escaped values
// asks for Qt::RichText itself and keeps it.
class PlainTextLabels : public QObject {
    Q_OBJECT
public:
    static void install(QCoreApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

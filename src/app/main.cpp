#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Orvane Mobile"));
    window.setWindowTitle(QStringLiteral("Orvane Mobile"));
    window.show();
    return app.exec();
}

#include "widgets/FileDialogImagePicker.h"

#include "widgets/DeleteLater.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QStandardPaths>

QCoro::Task<std::optional<QString>> FileDialogImagePicker::pickImage(QWidget* parent) {
    DeleteLaterPtr<QFileDialog> chooser(
        new QFileDialog(parent, QStringLiteral("Scegli immagine"),
                        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                        QStringLiteral("Immagini (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->open();
    const int result = co_await qCoro(chooser.get(), &QFileDialog::finished);
    const QStringList files = result == QDialog::Accepted ? chooser->selectedFiles() : QStringList();
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.constFirst();
}

/*
 * Lets the user choose one existing image without blocking: the coroutine opens the dialog,
 * suspends until it finishes, then returns the chosen path, or nothing on a cancel.
 */
#include "widgets/FileDialogImagePicker.h"

#include "core/SignalWait.h"
#include "widgets/DeleteLater.h"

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
    SignalWait ending(chooser.get(), &QFileDialog::finished);
    const std::optional<int> result = co_await ending;
    // A wait that ended without a result holds no value, which never equals Accepted, so it counts
    // as a cancel.
    const QStringList files = result == QDialog::Accepted ? chooser->selectedFiles() : QStringList();
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.constFirst();
}

#pragma once

#include "widgets/ImagePicker.h"

// Picks a picture with the file dialog, opened on the user's pictures folder.
class FileDialogImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) override;
};

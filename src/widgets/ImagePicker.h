#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// Where the user picks a picture of the device: the file dialog on the pictures folder unless another
// picker is installed (tests install their own).
class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // The path of the chosen picture, or none when the user chose nothing.
    virtual QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) = 0;

    static std::shared_ptr<ImagePicker> current();
    // Null brings the file dialog back.
    static void install(std::shared_ptr<ImagePicker> picker);

private:
    static std::shared_ptr<ImagePicker>& slot();
};

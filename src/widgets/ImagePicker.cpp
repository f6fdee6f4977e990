/*
 * Keeps one picker for the whole process in a function-local static and makes the file dialog
 * picker when current() finds none installed.
 */
#include "widgets/ImagePicker.h"

#include "widgets/FileDialogImagePicker.h"

std::shared_ptr<ImagePicker>& ImagePicker::slot() {
    static std::shared_ptr<ImagePicker> installed;
    return installed;
}

std::shared_ptr<ImagePicker> ImagePicker::current() {
    if (!slot())
        slot() = std::make_shared<FileDialogImagePicker>();
    return slot();
}

void ImagePicker::install(std::shared_ptr<ImagePicker> picker) {
    slot() = std::move(picker);
}

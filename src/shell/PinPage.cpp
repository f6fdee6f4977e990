#include "shell/PinPage.h"

PinPage::PinPage(QWidget* parent) : QWidget(parent) {}

#include "shell/HomePage.h"

HomePage::HomePage(QWidget* parent) : QWidget(parent) {}

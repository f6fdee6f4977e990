#include "shell/SettingsPage.h"

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Impostazioni"));
}

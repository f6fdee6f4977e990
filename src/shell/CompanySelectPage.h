#pragma once

#include "shell/PrimaryPage.h"

class CompanyListWidget;

// The company selection page of the route "/company_select": on the primary colour, the version
// caption, the logo, "SELEZIONE AZIENDA" and the list of the configured companies.
class CompanySelectPage : public PrimaryPage {
    Q_OBJECT
public:
    static constexpr int topSpace = 40;
    static constexpr int titlePixelSize = 16;

    explicit CompanySelectPage(QWidget* parent = nullptr);

    CompanyListWidget* list() const { return m_list; }

private:
    CompanyListWidget* m_list;
};

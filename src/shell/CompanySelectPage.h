#pragma once

#include <QWidget>

// The company selection page of the route "/company_select".
class CompanySelectPage : public QWidget {
    Q_OBJECT
public:
    explicit CompanySelectPage(QWidget* parent = nullptr);
};
